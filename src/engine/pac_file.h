#pragma once
// The proxy auto-configuration file: generated from the template that comes with the HTTP
// proxy module, written into the module folder and offered by URL.

#include <cstdint>
#include <string>

// Every "__PROXY__" of the template becomes "PROXY <proxy>;DIRECT;".
std::wstring FillPacTemplate(std::wstring templateText, const std::wstring& proxy);

// The template's text; "" when it is missing or cannot be read.
std::wstring ReadPacTemplate();

// Replaces the generated file with `text`; false when it cannot be written.
bool WritePacFile(const std::wstring& text);
void RemovePacFile();

std::wstring PacFilePath();
// "file://" and the file's path.
std::wstring PacFileUrl();
// The file as the local PAC server offers it.
std::wstring PacServerUrl(uint16_t port);
