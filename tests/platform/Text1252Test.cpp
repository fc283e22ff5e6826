/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 text in both directions, and the
 * helpers that count and cut UTF-8 by characters instead of bytes. Tables pair an input with its
 * expected result, and SCOPED_TRACE names the current row, so a failure inside a loop can be
 * traced to its input. The conversion and the counting share one rule for malformed text: a byte
 * that belongs to no valid sequence counts as one character, and it becomes one question mark on
 * the way to Windows-1252.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Text1252.h"

namespace {

// Where char is signed, values from 0x80 turn negative but keep their bit pattern, which is what
// the conversions work on.
std::string Byte(int b) { return std::string(1, char(b)); }

struct HighByte {
  int byte;
  const char* utf8;
};

// The whole 0x80-0x9F block of Windows-1252; the five unassigned codes are the
// C1 controls of the same value.
const HighByte kHighBytes[] = {
    {0x80, "€"},      {0x81, "\u0081"}, {0x82, "‚"}, {0x83, "ƒ"}, {0x84, "„"},      {0x85, "…"}, {0x86, "†"},
    {0x87, "‡"},      {0x88, "ˆ"},      {0x89, "‰"}, {0x8A, "Š"}, {0x8B, "‹"},      {0x8C, "Œ"}, {0x8D, "\u008D"},
    {0x8E, "Ž"},      {0x8F, "\u008F"}, {0x90, "\u0090"}, {0x91, "‘"}, {0x92, "’"}, {0x93, "“"}, {0x94, "”"},
    {0x95, "•"},      {0x96, "–"},      {0x97, "—"}, {0x98, "˜"}, {0x99, "™"},      {0x9A, "š"}, {0x9B, "›"},
    {0x9C, "œ"},      {0x9D, "\u009D"}, {0x9E, "ž"}, {0x9F, "Ÿ"},
};

}  // namespace

TEST(Text1252, HighBlockMapsBothWays) {
  // The block from 0x80 to 0x9F has 32 codes. Without this count a dropped row would go unnoticed,
  // as the loop only visits the rows that are there.
  ASSERT_EQ(std::size(kHighBytes), 32u);
  for (const HighByte& c : kHighBytes) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(Cp1252ToUtf8(Byte(c.byte)), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), Byte(c.byte));
  }
}

TEST(Text1252, Latin1RangeIsIdentityOfCodePoints) {
  const struct {
    int byte;
    const char* utf8;
  } cases[] = {{0xA0, "\u00A0"}, {0xA9, "©"}, {0xB0, "°"}, {0xC4, "Ä"}, {0xD7, "×"},
               {0xDF, "ß"},      {0xE4, "ä"}, {0xF6, "ö"}, {0xFC, "ü"}, {0xFF, "ÿ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(Cp1252ToUtf8(Byte(c.byte)), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), Byte(c.byte));
  }
}

TEST(Text1252, EveryByteRoundTrips) {
  std::string all;
  // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
  // not end. The first byte is 0, so the text relies on the length kept by std::string.
  for (int b = 0; b < 256; ++b) all += char(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8Length(utf8), 256u);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Text1252, MixedTexts) {
  EXPECT_EQ(Cp1252ToUtf8(""), "");
  EXPECT_EQ(Utf8ToCp1252(""), "");
  // The literal is split after \xDF because a hex escape swallows all hex digits that follow, and
  // the e of "Straße" is one. P is not a hex digit, so \x84 needs no split.
  EXPECT_EQ(Cp1252ToUtf8("Stra\xDF" "e 5 \x80, \x84Profil\x93"), "Straße 5 €, „Profil“");
  EXPECT_EQ(Utf8ToCp1252("Straße 5 €, „Profil“"), "Stra\xDF" "e 5 \x80, \x84Profil\x93");
  // The explicit length 3 keeps the zero byte; built from the bare literal, the string would end
  // after "a".
  EXPECT_EQ(Cp1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Text1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const struct {
    const char* utf8;
    std::string expected;
  } cases[] = {
      {"漢字", "??"},
      {"a😀b", "a?b"},       // four-byte sequence: one character, one '?'
      {"\u0080", "?"},       // C1 control whose byte is taken by the euro sign
      {"\u009F", "?"},
      {"\u0100", "?"},       // Ā
      {"\u2212", "?"},       // minus sign
      {"\u20AC\u2122", "\x80\x99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected);
  }
}

TEST(Text1252, InvalidUtf8BytesBecomeQuestionMarksEach) {
  const struct {
    std::string utf8;
    std::string expected;
    size_t length;
  } cases[] = {
      {"\x80", "?", 1},                   // lone continuation byte
      {"a\xBF" "b", "a?b", 3},
      {"\xFF\xFE", "??", 2},              // never valid
      {"\xC3", "?", 1},                   // truncated at the end
      {"\xC3(", "?(", 2},                 // continuation missing
      {"\xE2\x82", "??", 2},              // truncated three-byte sequence
      {"\xE2\x82" "A", "??A", 3},
      {"\xC0\xAF", "??", 2},              // overlong '/'
      {"\xE0\x80\xAF", "???", 3},         // overlong '/'
      {"\xED\xA0\x80", "???", 3},         // surrogate U+D800
      {"\xF4\x90\x80\x80", "????", 4},    // above U+10FFFF
      {"\xF5\x80\x80\x80", "????", 4},
      {"\xC3\xA4\xC3", "\xE4?", 2},       // valid ä, then a broken start
  };
  for (const auto& c : cases) {
    // PrintToString escapes the malformed bytes, so the trace stays readable.
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.expected);
    EXPECT_EQ(Utf8Length(c.utf8), c.length);
  }
}

TEST(Text1252, Utf8LengthCountsCharacters) {
  const struct {
    const char* utf8;
    size_t length;
  } cases[] = {{"", 0}, {"abc", 3}, {"Grüße", 5}, {"€5", 2}, {"😀", 1}, {"a€😀ß", 4}, {"\u0081", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8Length(c.utf8), c.length);
  }
}

TEST(Text1252, Utf8LeftNeverSplitsACharacter) {
  const struct {
    const char* utf8;
    size_t count;
    const char* expected;
  } cases[] = {
      {"Grüße", 0, ""},     {"Grüße", 3, "Grü"},  {"Grüße", 5, "Grüße"}, {"Grüße", 99, "Grüße"},
      {"€uro", 1, "€"},     {"a😀b", 2, "a😀"},   {"", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.utf8) + " / " + std::to_string(c.count));
    EXPECT_EQ(Utf8Left(c.utf8, c.count), c.expected);
  }
  // An invalid byte counts as one character and is kept as it is.
  EXPECT_EQ(Utf8Left("a\xFF" "bc", 2), "a\xFF");
  // Pieces from the middle and fixed-width fields count the same characters.
  EXPECT_EQ(Utf8Mid("Grüße", 2, 2), "üß");
  // Positions count from 0, and a piece that reaches past the end is cut there: from 4 only the
  // final e is left, and from 5, the length of the text, nothing.
  EXPECT_EQ(Utf8Mid("Grüße", 4, 9), "e");
  EXPECT_EQ(Utf8Mid("Grüße", 5, 1), "");
  EXPECT_EQ(Utf8Field("Grüße", 3), "Grü");
  // The padding counts characters: ä takes two bytes but one column, so three spaces follow it and
  // the field is five bytes long.
  EXPECT_EQ(Utf8Field("ä", 4), "ä   ");
}
