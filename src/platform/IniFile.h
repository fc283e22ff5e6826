#pragma once
// A settings file in the Windows profile format, read and written the way the
// Windows profile functions do it: section and key names match without regard
// to case, the first of duplicate sections or keys wins, blanks around names
// and values are dropped and one pair of matching quotes around a value is
// removed. Nothing is escaped. Lines the program does not use (other
// sections, other keys, comments) are kept and written back in place. On disk
// the file is Windows-1252; in memory every text is UTF-8.
#include <filesystem>
#include <string>
#include <vector>

class IniFile {
 public:
  // False when the file cannot be read; the content is then empty, as for a
  // missing file.
  bool Load(const std::filesystem::path& file);
  // Writes a complete new file beside the old one and renames it into place;
  // false (and the old file untouched) when any step fails.
  bool Save(const std::filesystem::path& file) const;

  void SetText(const std::string& utf8);
  std::string Text() const;  // with CR LF line ends

  // The value, or `fallback` when the section or key is missing.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback = std::string()) const;
  // Replaces the first entry of the key; a new key is added after the last
  // entry of its section, a new section at the end of the file.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  bool SectionExists(const std::string& section) const;
  std::vector<std::string> Sections() const;  // names as spelt in the file

 private:
  struct Line {
    std::string raw;   // the line as read (or as last written)
    std::string key;   // trimmed name; empty for comments and other lines
    std::string value; // trimmed, quotes removed
  };
  struct Section {
    std::string name;  // empty for the lines before the first section
    std::string header;
    std::vector<Line> lines;
  };
  Section* Find(const std::string& section);
  const Section* Find(const std::string& section) const;

  std::vector<Section> sections_;
};
