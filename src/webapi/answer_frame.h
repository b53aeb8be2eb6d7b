#pragma once
// The frame every deciphered answer shares: an XML document whose first element carries the
// answer in its attributes, and lists as its child elements. Stray bytes after the document
// (the tail of the last cipher block) are ignored. Every parser reads attributes through the
// helpers below, so that one conversion rule holds for all answers: an absent attribute
// leaves its field unchanged.

#include <tinyxml2.h>

#include <cstdint>
#include <string>

class AnswerFrame {
public:
    // Cuts the text after the last "</root>" (else after the last ">") and parses it. False
    // for an empty text, a text without either marker, an XML error or a document without an
    // element.
    bool Parse(std::string text);

    // The first element of the document; null until Parse succeeded.
    const tinyxml2::XMLElement* Root() const { return root_; }

private:
    tinyxml2::XMLDocument document_;
    const tinyxml2::XMLElement* root_ = nullptr;
};

// Leading decimal number as atol reads it, with a 32-bit long (atoi reads the same here).
void ReadInteger(const tinyxml2::XMLElement& element, const char* name, int32_t& field);
// Leading real number as atof reads it, independent of the process locale.
void ReadReal(const tinyxml2::XMLElement& element, const char* name, double& field);
void ReadReal(const tinyxml2::XMLElement& element, const char* name, float& field);
// The attribute's UTF-8 text widened.
void ReadText(const tinyxml2::XMLElement& element, const char* name, std::wstring& field);
// "1", "on" and "true" in any letter case are true; any other text is false.
void ReadBool(const tinyxml2::XMLElement& element, const char* name, bool& field);
