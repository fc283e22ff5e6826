/*
 * Checks the text routines: number conversion and formatting, list parsing, scanning, editing and
 * the text prompt. The conversions depend on a program-wide decimal separator, so tests that rely
 * on it set it through a guard that puts the old one back. Results often come back through
 * reference arguments; many of these are preset with a telling value and looked at again after a
 * ConversionError. Character positions and list entries count from 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/TextRoutines.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"

namespace {

// Saves the separator in force before setting the new one and restores it at the end of the scope,
// also when an exception leaves the test early. Nested guards unwind in reverse order, so each
// gives back what it found.
class SeparatorGuard {
 public:
  explicit SeparatorGuard(char separator) : previous_(DecimalSeparator()) { SetDecimalSeparator(separator); }
  ~SeparatorGuard() { SetDecimalSeparator(previous_); }

 private:
  char previous_;
};

TEST(TextToNumber, HalfTypedTextsKeepTheValueAndOthersConvert) {
  SeparatorGuard point('.');
  for (const char* halfTyped : {"", "-", ".", ","}) {
    // Starting at 7 exposes a conversion that stores 0 for a half-typed text.
    float single = 7;
    double real = 7;
    int32_t integer = 7;
    TextToSingle(halfTyped, single);
    TextToDouble(halfTyped, real);
    TextToInteger(halfTyped, integer);
    EXPECT_EQ(single, 7.0f) << halfTyped;
    EXPECT_EQ(real, 7.0) << halfTyped;
    EXPECT_EQ(integer, 7) << halfTyped;
    // There is no earlier value to keep here, so the result is 0.
    EXPECT_EQ(TextToFloatOrZero(halfTyped), 0.0f) << halfTyped;
  }
  float single = 0;
  TextToSingle("-1", single);
  EXPECT_EQ(single, -1.0f);
  double real = 0;
  TextToDouble("2.5E3", real);
  EXPECT_EQ(real, 2500.0);
  int32_t integer = 0;
  TextToInteger("-42", integer);
  EXPECT_EQ(integer, -42);

  // Not numbers: the value stays and the caller is abandoned.
  single = 3;
  EXPECT_THROW(TextToSingle("1e99", single), ConversionError);  // beyond single precision
  EXPECT_THROW(TextToSingle("abc", single), ConversionError);
  EXPECT_EQ(single, 3.0f);
  EXPECT_THROW(TextToInteger("1.5", integer), ConversionError);
  // Beyond the largest int32_t, 2,147,483,647. The check below shows that neither failure touched
  // the -42 stored before.
  EXPECT_THROW(TextToInteger("3000000000", integer), ConversionError);
  EXPECT_EQ(integer, -42);
  EXPECT_FALSE(IsNotMinusText("-"));
  EXPECT_FALSE(IsNotMinusText(""));
  EXPECT_TRUE(IsNotMinusText("-1"));
}

TEST(TextToNumber, FollowsTheDecimalSeparator) {
  {
    SeparatorGuard comma(',');
    EXPECT_EQ(TextToFloatOrZero("3,5"), 3.5f);
    // With the comma set, the point is refused and not taken as a second separator.
    EXPECT_THROW(TextToFloatOrZero("3.5"), ConversionError);
  }
  SeparatorGuard point('.');
  EXPECT_THROW(TextToFloatOrZero("3,5"), ConversionError);
  EXPECT_EQ(TextToFloatOrZero("3.5"), 3.5f);
}

TEST(NumberToText, DecimalsByMagnitude) {
  SeparatorGuard point('.');
  // Decimals shrink as the magnitude grows: -5.5 gets five, 12.3456789 three, 150.125 two and
  // 2500.75 one.
  const struct {
    float value;
    const char* byMagnitude;
    const char* shortText;
  } cases[] = {
      {12.3456789f, "12.346", "12.346"},
      {0.000012f, "0.00001", "0.00001"},
      {0, "0.00000", "0.00000"},
      {-5.5f, "-5.50000", "-5.50000"},
      {150.125f, "150.12", "150.125"},  // 150.125 is exact: halves to even at 2 decimals
      {2500.75f, "2500.8", "2500.8"},
      {123456.7f, "123456.7", "123456.7"},
      {1234567.0f, "1234567.0", "1234567.0"},
      {12345678.0f, "12345678.0", "1.234568E7"},  // seven digits cannot hold the integer part
      {1.0e12f, "9.999999959E11", "1E12"},  // the single is 999,999,995,904
  };
  for (const auto& c : cases) {
    std::string text;
    FloatToTextByMagnitude(text, c.value);
    EXPECT_EQ(text, c.byMagnitude) << c.value;
    // The text still holds the first result, so the routine has to replace it and not append.
    FloatToTextShort(text, c.value);
    EXPECT_EQ(text, c.shortText) << c.value;
  }
  SeparatorGuard comma(',');
  std::string text;
  FloatToTextByMagnitude(text, 12.5f);
  EXPECT_EQ(text, "12,500");
}

// Returns the parsed entries without the unused slot 0. The parser has to set count, since -1
// gives no valid range to copy. It may also write to step, so it gets this function's own copy.
std::vector<int32_t> ParseList(const std::string& text, int32_t step = 1) {
  int32_t count = -1;
  std::vector<int32_t> items;
  ParseNumberList(text, count, items, step);
  return std::vector<int32_t>(items.begin() + 1, items.begin() + 1 + count);
}

TEST(NumberList, ListsAndRanges) {
  using V = std::vector<int32_t>;
  EXPECT_EQ(ParseList("1,3,5-9"), (V{1, 3, 5, 6, 7, 8, 9}));
  // After 2, 5 and 8 the next value, 11, lies past the end of the range.
  EXPECT_EQ(ParseList("2-10", 3), (V{2, 5, 8}));
  EXPECT_EQ(ParseList("2-10", 0), (V{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Equal ends give an empty list, not a single 4.
  EXPECT_EQ(ParseList("4-4"), V{});
  // A range without an end gives just its start.
  EXPECT_EQ(ParseList("1,7-"), (V{1, 7}));
  EXPECT_EQ(ParseList(" 1 , 2 - 3 ,"), (V{1, 2, 3}));
  EXPECT_EQ(ParseList(""), V{});
  // Trace numbers above 65,535 are kept as they are.
  EXPECT_EQ(ParseList("70000,65536-65538"), (V{70000, 65536, 65537, 65538}));

  int32_t step = -3, count = 0;
  std::vector<int32_t> items;
  ParseNumberList("1", count, items, step);
  // The step of -3 is corrected to 1 in the caller's variable, even though the text holds no
  // range.
  EXPECT_EQ(step, 1);
}

TEST(NumberList, KeepsTheFirst5000) {
  std::string text;
  for (int i = 1; i <= 6000; ++i) text += std::to_string(i) + ",";
  int32_t count = 0, step = 1;
  std::vector<int32_t> items;
  ParseNumberList(text, count, items, step);
  // Entries past 5000 are dropped without an error. Entry 5000 sits at index 5000 because index 0
  // is unused.
  EXPECT_EQ(count, 5000);
  EXPECT_EQ(items[5000], 5000);
  // A huge range stops when the list is full.
  ParseNumberList("1-2000000000", count, items, step);
  EXPECT_EQ(count, 5000);
  EXPECT_EQ(items[5000], 5000);
}

TEST(NumberList, MalformedListsAreRefusedNotShortened) {
  // "1,2x" begins with a good entry, yet count still ends at 0, so a caller cannot go on with part
  // of a list.
  for (const char* text : {"1 2,3", "1;2", "a,3", "-5", "1,2x", "99999999999"}) {
    int32_t count = 9, step = 1;
    std::vector<int32_t> items;
    EXPECT_THROW(ParseNumberList(text, count, items, step), ConversionError) << text;
    EXPECT_EQ(count, 0) << text;
  }
}

TEST(TextScanning, ItemsAndFields) {
  const std::string text = "  12;;  7 ,x";
  int32_t position = 1;
  std::string item;
  GetNextTextItem(text, position, item);
  EXPECT_EQ(item, "12");
  EXPECT_EQ(position, 9);  // on the 7
  GetNextTextItem(text, position, item);
  EXPECT_EQ(item, "7");
  EXPECT_EQ(position, 12);  // on the x
  GetNextTextItem(text, position, item);
  EXPECT_EQ(item, "x");
  // One past the last of the 12 characters. A further call from here returns an empty item and
  // leaves the position alone.
  EXPECT_EQ(position, 13);
  GetNextTextItem(text, position, item);
  EXPECT_EQ(item, "");
  EXPECT_EQ(position, 13);
}

TEST(TextScanning, ComparisonsAndSearches) {
  EXPECT_TRUE(SameTextAnsi("abc", "ABC"));
  // Two empty texts do not count as the same, while an empty prefix does match below.
  EXPECT_FALSE(SameTextAnsi("", ""));
  EXPECT_FALSE(SameTextAnsi("abc", "abcd"));
  EXPECT_TRUE(StartsWithText("abc", ""));
  EXPECT_TRUE(StartsWithText("abc", "ab"));
  EXPECT_FALSE(StartsWithText("abc", "AB"));
  EXPECT_FALSE(StartsWithText("a", "ab"));

  int32_t last = -1;
  EXPECT_TRUE(FindCharSequence("a1b2c3", "abc", last));
  // The 1-based position of the last character matched; the failed search below sets it to 0.
  EXPECT_EQ(last, 5);
  EXPECT_FALSE(FindCharSequence("a1c2b", "abc", last));
  EXPECT_EQ(last, 0);
  EXPECT_FALSE(FindCharSequence("abc", "", last));
  EXPECT_FALSE(FindCharSequence("ab", "abc", last));

  std::string blank = "  ";
  EXPECT_TRUE(IsBlankText(blank));
  // The test changes its argument: leading blanks go, but a text of blanks alone keeps one.
  EXPECT_EQ(blank, " ");
  std::string word = " a";
  EXPECT_FALSE(IsBlankText(word));
  EXPECT_EQ(word, "a");

  struct Between {
    const char* text;
    const char* result;
  };
  // The result runs from the first quote to the last, so an inner quote stays in it. With fewer
  // than two quotes the old result is emptied.
  for (const Between& c : {Between{"12 \"$GPGGA,1\" x", "$GPGGA,1"}, Between{"\"a\"b\"", "a\"b"},
                           Between{"\"\"", ""}, Between{"only \"one", ""}, Between{"none", ""}}) {
    std::string result = "old";
    TextBetweenChars(c.text, '"', result);
    EXPECT_EQ(result, c.result) << c.text;
  }
}

TEST(TextEditing, InPlaceEdits) {
  // The length is needed because the text holds a zero character; without it the string would end
  // before the c.
  std::string s = std::string("a, b\t\0c", 7);
  RemoveBlanksAndTabs(s);
  EXPECT_EQ(s, "a,bc");
  CommaToPoint(s);
  EXPECT_EQ(s, "a.bc");
  s = " X -  AXIS ";
  RemoveBlanksStr20(s);
  EXPECT_EQ(s, "X-AXIS");
  s = "name__";
  TrimTrailingUnderscores(s);
  EXPECT_EQ(s, "name");
  // The point is replaced as well, so a name passed with its extension would lose the dot.
  s = "12.3,4/5:6\\7";
  MakeFileNameSafe(s);
  EXPECT_EQ(s, "12_3_4_5_6_7");

  struct Insert {
    int32_t position;
    const char* result;
  };
  // Positions 0 and 4 lie outside the three characters and change nothing; 3 appends.
  for (const Insert& c : {Insert{0, "abc"}, Insert{1, "a_bc"}, Insert{3, "abc_"}, Insert{4, "abc"}}) {
    std::string text = "abc";
    InsertCharAfter(text, '_', c.position);
    EXPECT_EQ(text, c.result) << c.position;
  }

  bool tooLong = false;
  std::string line = "ab";
  PadLineWithCrLf(line, 4, tooLong);
  EXPECT_EQ(line, "ab  \r\n");
  EXPECT_FALSE(tooLong);
  // A line longer than the width is not cut: it keeps its five characters, gets the line end and
  // sets the flag.
  line = "abcde";
  PadLineWithCrLf(line, 4, tooLong);
  EXPECT_EQ(line, "abcde\r\n");
  EXPECT_TRUE(tooLong);

  std::string kept;
  KeepDigits("x-1.5e+3,2", kept);
  EXPECT_EQ(kept, "1532");
  UpperCaseText("ab\xC3\xA4z", kept);
  EXPECT_EQ(kept, "AB\xC3\xA4Z");  // letters are a-z only
}

TEST(UserInput, QueryKeepsValueOnCancel) {
  ScopedScriptedPrompter prompter;
  std::string value = "old";
  // With no scripted input the prompt counts as cancelled.
  EXPECT_FALSE(InputQueryText("name filter", "enter individual name filter", value));
  EXPECT_EQ(value, "old");
  prompter->inputs.push_back("*.05t");
  EXPECT_TRUE(InputQueryText("name filter", "enter individual name filter", value));
  EXPECT_EQ(value, "*.05t");
}

}  // namespace
