/*
 * Reads puls.exe through the DOS services, has the package parser judge it and settles the answers
 * the player runs with. Only the status Installed takes the file's answers; otherwise all are on.
 * description() puts the outcome in words, with `unusable` filled in only after a failed open.
 */
#include "player/installed_variant.h"

#include <cstdint>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/dos_view.h"
#include "player/file_kind.h"

namespace player {

namespace {

pkg::Answers allOn() { return pkg::Answers{true, true, true, true}; }

// Why the entry puls.exe, which DOS would not open, is no file to read; empty when there
// is no such entry.
std::string whyUnopened() {
  std::string stored;
  if (pc::findDosEntry("PULS.EXE", stored) != 0) return {};
  std::string why = whyNotARegularFile("./" + stored);
  // A dangling link has an entry but no target, and counts as no entry.
  if (nothingThere(why)) return {};
  // A regular file that DOS still refused gets a general reason.
  return why.empty() ? "cannot be opened" : why;
}

}  // namespace

InstalledVariant readInstalledVariant() {
  InstalledVariant variant;
  int handle = 0;
  int error = pc::dos().open("puls.exe", pc::kOpenRead, handle);
  if (error != 0) {
    variant.file = pkg::parseVariant({}, false);
    variant.unusable = whyUnopened();
  } else {
    // One read of at most 256 bytes; the parser sees nothing beyond them.
    std::vector<uint8_t> bytes(256);
    uint16_t done = 0;
    error = pc::dos().read(handle, bytes.data(), static_cast<uint16_t>(bytes.size()), done);
    pc::dos().close(handle);
    // After a failed read the parser gets no bytes, and its reason is replaced below.
    bytes.resize(error == 0 ? done : 0);
    variant.file = pkg::parseVariant(bytes, true);
    if (error != 0) variant.file.why = "cannot be read";
  }
  variant.answers =
      variant.file.status == pkg::VariantStatus::Installed ? variant.file.answers : allOn();
  return variant;
}

std::string InstalledVariant::description() const {
  switch (file.status) {
    case pkg::VariantStatus::Missing:
      if (!unusable.empty()) return "puls.exe unusable (" + unusable + "): all displays";
      return "All displays (no variant installed)";
    case pkg::VariantStatus::Damaged: return "puls.exe damaged (" + file.why + "): all displays";
    case pkg::VariantStatus::Installed: break;
  }
  std::string text = "Variant " + std::to_string(pkg::variantNumber(answers)) + ":";
  std::string shown;
  if (answers.oscilloscope) shown += " scope";
  // The comma depends on what came before: without the oscilloscope the text starts " channel
  // scopes, analyser".
  if (answers.channelOscilloscopes) shown += shown.empty() ? " channel scopes" : ", channel scopes";
  if (answers.spectrumAnalyser) shown += shown.empty() ? " analyser" : ", analyser";
  if (shown.empty()) shown = " no displays";
  return text + shown + (answers.highSamplingRate ? ", high rate" : ", normal rate");
}

}  // namespace player
