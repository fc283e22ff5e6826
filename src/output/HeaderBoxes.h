#pragma once
// Header boxes of printed pages and the print header files (".hea") that keep
// one 59,404-byte set per page: reset, copy, delete and append of boxes,
// loading, saving and switching the page sets, and printing the live set.
#include <QFont>
#include <QPainter>
#include <cstdint>
#include <string>

#include "state/HeaderBoxState.h"

constexpr int kHeaderBoxSetBytes = 59404;
constexpr int kHeaderBoxTextBytes = 1936;

// Field by field at the file's offsets, little-endian. Reserved bytes are 0;
// a count outside 0..30 and string lengths beyond their slot are clamped.
void PackHeaderBoxSet(const THeaderBoxSet& Set, uint8_t* Out);
void UnpackHeaderBoxSet(const uint8_t* In, THeaderBoxSet& Set);

// Box b (1..30) of the live set to its defaults, lines in the text font.
void ResetHeaderBox(int b);
// Count 0 for Set; every box of the live set reset.
void ResetHeaderBoxes(THeaderBoxSet& Set);
// Box b of the live set onto box a, with its fonts.
void CopyHeaderBox(int a, int b);
void RestoreHeaderBoxFonts();
// Removes box b of the live set; the boxes behind it move down one number.
void DeleteHeaderBox(int b);
// Appends the boxes of From to the live set while it holds fewer than 30.
void AppendHeaderBoxes(const THeaderBoxSet& From);

// The preview's "load" and "add": set p of the file goes to page p (Add
// appends it to the page's boxes) for p up to PrintPageCount; the live set
// becomes page 1. False after the message when the file cannot be opened.
bool LoadHeaderBoxFile(const std::string& FileName, bool Add);
// The sets of pages 1..PrintPageCount, the live set stored first.
bool SaveHeaderBoxFile(const std::string& FileName);
// The print dialog: all page sets replaced by those of the file (up to the
// 100 pages of a print), page 1's set live.
bool LoadPageHeaderBoxSets(const std::string& FileName);
void SwitchHeaderPage(int Page);
// The live set is the one being edited: it becomes its page's set, where
// the pages have sets, so that a print of the pages prints what was edited.
void StoreLiveHeaderBoxes();
void CopyHeaderBoxesToAllPages();
// A new preview: live set reset, an empty set for every page of the print.
void NewPageHeaderBoxSets();

// The font of a box line, sized in pixels for a device of DotsPerInch.
QFont HeaderLineFont(const THeaderBoxLine& Line, double DotsPerInch);

// Prints the live set in printer pixels (origin at the printable area).
void PrintCommentBoxes(QPainter& Canvas);
