#pragma once
// Small text and number routines shared by every window: edit-field texts to
// numbers and back, cutting texts into items, filtering characters.
//
// Texts are UTF-8; positions count bytes from 1, so separators and digits are
// found where they are, and a multi-byte character is never a separator.
// Letters are the ASCII letters only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A text that is not a number of the expected form. Thrown by the text-to-number
// routines and by ParseNumberList; the handler of the user action catches it,
// shows what() in the standard error box and abandons the action (effects made
// before the throw stay).
struct ConversionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- Numbers from and to texts (decimal separator: DecimalSeparator()) ----

// 0 for an empty text or a lone "-", "." or ","; else the number. Throws ConversionError.
float TextToFloatOrZero(const std::string& Text);
// For an empty text or a lone "-", "." or "," Value keeps its value (a half-typed
// number keeps the previous one). Throw ConversionError.
void TextToSingle(const std::string& Text, float& Value);
void TextToDouble(const std::string& Text, double& Value);
void TextToInteger(const std::string& Text, int32_t& Value);
bool IsNotMinusText(const std::string& Text);

// Fixed-point text with a number of decimals chosen by magnitude (see .cpp);
// scientific when the integer part needs more digits than the precision.
void FloatToTextByMagnitude(std::string& Text, float Value);
void FloatToTextShort(std::string& Text, float Value);

constexpr int kNumberListCapacity = 5000;
// Reads a list such as "1,3,5-9" into Items[1..Count] (Items is resized to
// kNumberListCapacity + 1, index 0 unused). Ranges "a-b" add every value from a
// to b with (v - a) divisible by Step (Step <= 0 becomes 1); a range whose end
// is not above its start adds nothing; a missing end ("7-") adds the start.
// Blanks around numbers and commas are allowed. Values beyond the capacity are
// dropped. Anything else (letters, two numbers without a comma, a sign, a
// number above 2^31 - 1) throws ConversionError with Count = 0, rather than
// dropping or wrapping values.
void ParseNumberList(const std::string& Text, int32_t& Count, std::vector<int32_t>& Items, int32_t& Step);

// ---- Scanning texts ----

// A number of a text file: optional sign, digits with the decimal point "."
// whatever the separator in force, optional exponent; finite values only.
bool ParseFileNumber(std::string_view field, double& value);
// The fields of a line of a text file, split at blanks, TABs and CR.
std::vector<std::string_view> LineFields(std::string_view line);

// Separators TAB, blank, comma, semicolon. Also skips the separators after the
// item, so Position ends on the next item. Empty text or Position past the end:
// Item empty, Position unchanged.
void GetNextTextItem(const std::string& Text, int32_t& Position, std::string& Item);
bool StartsWithText(const std::string& Text, const std::string& Prefix);
// Pattern's characters found in order, not necessarily adjacent; LastPosition is
// the position of the last matched character, else 0.
bool FindCharSequence(const std::string& Text, const std::string& Pattern, int32_t& LastPosition);
// Equal ignoring the case of letters; two empty texts are not the same.
bool SameTextAnsi(const std::string& A, const std::string& B);
// True for an empty or all-blank text; removes one leading blank from Text.
bool IsBlankText(std::string& Text);
// The characters strictly between the first and the last Ch; empty when Ch
// occurs less than twice or the two are adjacent.
void TextBetweenChars(std::string_view Text, char Ch, std::string& Result);

// ---- Editing texts ----

void UpperCaseText(const std::string& Text, std::string& Result);
std::string UpperCaseAscii(std::string Text);
void CommaToPoint(std::string& Text);
void RemoveBlanksAndTabs(std::string& Text);
// Every blank removed (the short texts of a header record).
void RemoveBlanksStr20(std::string& Text);
void TrimTrailingUnderscores(std::string& Text);
void MakeFileNameSafe(std::string& Text);
// Ch inserted after the character at Position (from 1); Text unchanged for a
// Position below 1 or beyond the end.
void InsertCharAfter(std::string& Text, char Ch, int32_t Position);
// Pads Line with blanks to Width characters, then appends CR LF; TooLong := True
// when Line was longer (never reset here).
void PadLineWithCrLf(std::string& Line, int32_t Width, bool& TooLong);
void KeepDigits(const std::string& Text, std::string& Result);
inline int32_t BoolToInt(bool B) { return B ? 1 : 0; }
inline bool IntToBool(int32_t I) { return I == 1; }
inline char CharOf(int32_t Code) { return char(uint8_t(Code)); }

// ---- User input ----

// The one-line text input box, pre-filled with Value. OK: Value := the text, True.
bool InputQueryText(const std::string& Caption, const std::string& Prompt, std::string& Value);
