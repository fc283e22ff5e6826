#pragma once
// The text files that carry positions into trace headers: geometry tables, GPS
// logs and tables, borehole and topography files. They are read whole and cut
// into lines here; numbers in them always use a point as decimal separator,
// whatever the separator of the user interface.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a text file (a stored name may use backslashes or another
// letter case than the disk). False when it cannot be opened or read. Bytes 0,
// 254 and 255 are dropped, and a Ctrl-Z ends the text.
bool ReadGeometryTextFile(const std::string& FileName, std::string& Bytes);

// Lines of a text held in memory: CR LF, LF and CR each end a line; the last
// line may end at the end of the text.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  // False at the end of the text.
  bool Next(std::string_view& Line);
  bool AtEnd() const { return position_ >= text_.size(); }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

// Separators of the items of a line.
enum class FieldSeparators {
  Items,        // TAB, blank, comma, semicolon (the item reader of the edit fields)
  CommaBlanks,  // comma, blank, TAB
  Blanks,       // blank, TAB
};
// The fields of Line; a run of separators counts as one, so no field is empty.
void SplitFields(std::string_view Line, FieldSeparators Separators, std::vector<std::string_view>& Fields);
inline std::string_view FieldAt(const std::vector<std::string_view>& Fields, size_t Number) {
  return Number >= 1 && Number <= Fields.size() ? Fields[Number - 1] : std::string_view();
}

// Optional sign, digits with at most one point, optional exponent; blanks and
// TABs around are allowed. False for anything else (also "inf" and "nan").
bool ParsePointNumber(std::string_view Text, double& Value);
// Optional sign and decimal digits, blanks around allowed; false on anything
// else or beyond 32 bits.
bool ParseWholeNumber(std::string_view Text, int32_t& Value);

// Numbers read one after the other across blanks, TABs and line ends, as a
// text-file number reader takes them; SkipLine drops the rest of the line.
class TextNumberStream {
 public:
  explicit TextNumberStream(std::string_view text) : text_(text) {}
  // False (the reader's I/O error) when the next word is no number or only
  // blanks and line ends are left.
  bool ReadNumber(double& Value);
  bool ReadInteger(int32_t& Value);
  void SkipLine();
  // Nothing but blanks and line ends left; otherwise moves to the next word.
  bool AtEnd();

 private:
  bool NextWord(std::string_view& Word);
  std::string_view text_;
  size_t position_ = 0;
};
