// The player variants' file format: every variant reads back as its own four answers,
// and a file that is not a whole header of ours says what is wrong with it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/variant_format.h"

namespace {

using pkg::VariantStatus;

// Variants are written with encodeVariant, read with parseVariant, and compared through the number
// that packs the four answers into bits. Good files are tested at a large size, at the smallest
// size and as a bare header; bad ones are made by cutting or altering a good file. bytesOf() turns
// literal text into file contents for the foreign and cut-off cases.
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(VariantFormat, EveryNumberRoundTripsAtItsSize) {
  for (int n = 0; n < pkg::kVariantCount; ++n) {
    SCOPED_TRACE(n);
    const pkg::Answers answers = pkg::answersOf(n);
    EXPECT_EQ(pkg::variantNumber(answers), n);
    // A round trip alone would pass with the bits in any consistent order, so two are pinned:
    // number 9, binary 1001, has both the oscilloscope and the high sampling rate.
    EXPECT_EQ(answers.oscilloscope, (n & 8) != 0);
    EXPECT_EQ(answers.highSamplingRate, (n & 1) != 0);

    const std::vector<uint8_t> bytes = pkg::encodeVariant(n, 11040);
    ASSERT_EQ(bytes.size(), 11040u);
    const pkg::VariantFile file = pkg::parseVariant(bytes);
    EXPECT_EQ(file.status, VariantStatus::Installed);
    EXPECT_EQ(file.answers, answers);
    EXPECT_TRUE(file.why.empty());
    // The padding is zeros; only the header decides.
    EXPECT_EQ(bytes.back(), 0);
    // Parses the header alone, without the text line and padding that follow it, and expects the
    // same answers.
    EXPECT_EQ(pkg::parseVariant(std::span(bytes).first(pkg::kHeaderSize)).answers, answers);
  }
}

TEST(VariantFormat, TooSmallASizeIsRaisedToHoldTheHeaderAndItsLine) {
  const std::vector<uint8_t> bytes = pkg::encodeVariant(15, 0);
  EXPECT_GT(bytes.size(), pkg::kHeaderSize);
  // A size of 0 leaves no room for padding, so the file ends with the line feed of its text line
  // instead of a zero.
  EXPECT_EQ(bytes.back(), '\n');
  EXPECT_EQ(pkg::parseVariant(bytes).answers, pkg::answersOf(15));
}

TEST(VariantFormat, FilesThatAreNotOneOfOursSayWhy) {
  const std::vector<uint8_t> good = pkg::encodeVariant(9, 64);
  // Works on a fresh copy of good each time, so a case differs from a valid file in one byte only.
  auto changed = [&](std::size_t offset, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[offset] = value;
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool exists;
    VariantStatus status;
    std::string why;
  };
  // The first two cases have the same empty contents and differ only in the exists flag. Short
  // files are told apart by their start: "PULS" agrees with the magic as far as it goes and counts
  // as truncated, while the script does not and is called too short.
  const std::vector<Case> cases = {
      {"no file", {}, false, VariantStatus::Missing, ""},
      {"empty file", {}, true, VariantStatus::Damaged, "empty file"},
      {"magic cut off", bytesOf("PULS"), true, VariantStatus::Damaged, "truncated header"},
      {"header cut off after the magic",
       {good.begin(), good.begin() + 10},
       true,
       VariantStatus::Damaged,
       "truncated header"},
      {"a short file of something else", bytesOf("#!/bin/sh\n"), true, VariantStatus::Damaged,
       "too short for a player variant"},
      {"bad magic", bytesOf("MZ\x90 a DOS program, not ours"), true, VariantStatus::Damaged,
       "not a player variant"},
      {"one magic byte wrong", changed(7, 0x1b), true, VariantStatus::Damaged,
       "not a player variant"},
      {"other version", changed(8, 2), true, VariantStatus::Damaged,
       "variant format 2 is not known"},
      {"version 0", changed(8, 0), true, VariantStatus::Damaged, "variant format 0 is not known"},
      {"variant number 16", changed(9, 16), true, VariantStatus::Damaged, "damaged header"},
      {"reserved bytes set", changed(11, 1), true, VariantStatus::Damaged, "damaged header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pkg::VariantFile file = pkg::parseVariant(c.bytes, c.exists);
    EXPECT_EQ(file.status, c.status);
    EXPECT_EQ(file.why, c.why);
    // Answers stay at their defaults for every rejected file, even where the variant number 9 is
    // still intact in the bytes, as in the version cases.
    EXPECT_EQ(file.answers, pkg::Answers{});
  }
}

}  // namespace
