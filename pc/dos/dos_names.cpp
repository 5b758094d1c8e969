// DOS 8.3 names and the DOS way of matching them against a search pattern.
#include <array>

#include "pc/dos/dos.h"
#include "pc/dos/dos_alias.h"
#include "pc/dos/dos_directory.h"

namespace pc {

namespace {

constexpr size_t kNameField = 8;
constexpr size_t kExtensionField = 3;
constexpr size_t kFieldsLength = kNameField + kExtensionField;

bool isDosCharacter(char ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
    return true;
  }
  constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
  return kPunctuation.find(ch) != std::string_view::npos;
}

// A character a DOS program may put in a name: code page 437 letters from 128 on too.
bool isSpellingCharacter(char ch) {
  const auto byte = static_cast<uint8_t>(ch);
  return isDosCharacter(ch) || (byte >= 0x80 && byte != 0xFF);
}

char upper(char ch) { return static_cast<char>(dosUpper(static_cast<uint8_t>(ch))); }

// Splits "NAME.EXT" at its dot; false when there is more than one dot.
bool splitName(std::string_view text, std::string_view& name, std::string_view& extension) {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    name = text;
    extension = {};
    return true;
  }
  name = text.substr(0, dot);
  extension = text.substr(dot + 1);
  return extension.find('.') == std::string_view::npos;
}

// 1-8 name characters, optionally "." and 1-3 extension characters, each one that
// `allowed` accepts.
bool hasEightThreeShape(std::string_view text, bool (*allowed)(char)) {
  std::string_view name, extension;
  if (!splitName(text, name, extension)) return false;
  if (name.empty() || name.size() > kNameField) return false;
  if (text.find('.') != std::string_view::npos &&
      (extension.empty() || extension.size() > kExtensionField)) {
    return false;
  }
  for (std::string_view part : {name, extension}) {
    for (char ch : part) {
      if (!allowed(ch)) return false;
    }
  }
  return true;
}

// One field of a pattern in the fixed-width form DOS compares: a "*" turns the rest of
// the field into "?" (characters after it are ignored), the field is padded with blanks.
// False when the field holds a character no name can have or is too long.
bool patternField(std::string_view field, size_t width, char* out) {
  size_t at = 0;
  for (char ch : field) {
    if (ch == '*') {
      while (at < width) out[at++] = '?';
      return true;
    }
    if (at == width || (ch != '?' && !isSpellingCharacter(ch))) return false;
    out[at++] = ch == '?' ? '?' : upper(ch);
  }
  while (at < width) out[at++] = ' ';
  return true;
}

void nameField(std::string_view field, size_t width, char* out) {
  size_t at = 0;
  for (char ch : field) {
    if (at == width) break;
    out[at++] = upper(ch);
  }
  while (at < width) out[at++] = ' ';
}

}  // namespace

bool isDosName(std::string_view text) { return hasEightThreeShape(text, isDosCharacter); }

bool isDosSpelling(std::string_view text) { return hasEightThreeShape(text, isSpellingCharacter); }

bool dosPatternMatches(std::string_view pattern, std::string_view name) {
  if (pattern.empty() || !isDosSpelling(name)) return false;
  std::string_view patternName, patternExtension;
  if (!splitName(pattern, patternName, patternExtension)) return false;
  std::array<char, kFieldsLength> wanted{};
  if (!patternField(patternName, kNameField, wanted.data()) ||
      !patternField(patternExtension, kExtensionField, wanted.data() + kNameField)) {
    return false;
  }
  std::string_view entryName, entryExtension;
  splitName(name, entryName, entryExtension);
  std::array<char, kFieldsLength> entry{};
  nameField(entryName, kNameField, entry.data());
  nameField(entryExtension, kExtensionField, entry.data() + kNameField);
  for (size_t i = 0; i < kFieldsLength; ++i) {
    if (wanted[i] != '?' && wanted[i] != entry[i]) return false;
  }
  return true;
}

bool ExtensionField::ofPattern(std::string_view pattern, ExtensionField& result) {
  std::string_view patternName, patternExtension;
  if (pattern.empty() || !splitName(pattern, patternName, patternExtension)) return false;
  return patternField(patternExtension, kExtensionField, result.field.data());
}

bool dosPatternExtensionMatches(std::string_view pattern, std::string_view extension) {
  std::string_view patternName, patternExtension;
  if (pattern.empty() || !splitName(pattern, patternName, patternExtension)) return false;
  std::array<char, kExtensionField> wanted{}, entry{};
  if (!patternField(patternExtension, kExtensionField, wanted.data())) return false;
  nameField(extension, kExtensionField, entry.data());
  for (size_t i = 0; i < kExtensionField; ++i) {
    if (wanted[i] != '?' && wanted[i] != entry[i]) return false;
  }
  return true;
}

}  // namespace pc
