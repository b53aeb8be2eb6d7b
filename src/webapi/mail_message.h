#pragma once
// Recognising the service's configuration mail and repairing its body for the profile reader.

#include <string>

// True when `raw`, read as one MIME entity, has a Content-Type whose text contains
// "text/plain" and a subject that is exactly "VpnConfig". The body is then stored in
// *bodyText as it arrived (not decoded), trimmed of spaces at both ends.
bool ReadConfigMessage(const std::string& raw, std::wstring* bodyText);

// Undoes the two quoted-printable artefacts that break the profile document: soft line breaks
// ("=\r\n") and an equals sign encoded as "=3D" before a quotation mark. Text without them is
// returned unchanged.
std::wstring RepairMailBody(std::wstring body);
