#pragma once
// 8-bit bitmap files on disk through which large pictures are built row by
// row, the check that a profile can be plotted, and block copies between
// pictures.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string>

#include "core/TraceFile.h"

constexpr int kDummyBitmapHeaderBytes = 54;
constexpr int kDummyBitmapPixelOffset = 1078;  // header and 256-entry colour table

// Bytes of one pixel row: the width rounded up to a multiple of 4.
int64_t DummyBitmapStride(int Width);

// Where the temporary bitmap files of this running copy live: a folder of its
// own inside SettingsDirectory, removed with its files when the program ends.
// Returns the path of file `Name` there,
// or an empty text when the folder cannot be made.
std::string TemporaryBitmapFilePath(const std::string& Name);
// "dummy" + slot + ".bmp" of this running copy.
std::string DummyBitmapFileName(int Slot);

// Checks the disk space, creates the file, writes header and colour table and
// leaves F open at offset 1078 for the caller's pixel rows.
void CreateDummyBitmapFile(int64_t PixelBytes, int Width, int Height, RecordFile& F, const std::string& FileName,
                           bool& Error);
// Width x Height pixels of value 64 (the zero amplitude) written to the
// running copy's "dummy.bmp" and loaded into Bitmap; Flags.EditStepError on failure.
void CreateBlankBitmap(int Width, int Height, QImage& Bitmap);

// Error := true after "no profile loaded", "traceincrement <= 0" or
// "timeincrement <= 0" for the first failing condition.
void CheckProfileLoaded(bool& Error, const std::string& DataFileName);

// Raster operations of the copy helpers.
enum class TCopyMode { SrcCopy, SrcAnd };

void CopyImageCanvas(const QImage& Source, QImage& Destination, TCopyMode RasterOperation);
// The rectangle Left..Left+Width, Top..Top+Height, clamped to the source, to
// the same place of the destination.
void CopyImageRect(const QImage& Source, QImage& Destination, TCopyMode CopyMode, int Width, int Height, int Left,
                   int Top);
void CopyImageToBitmap(const QImage& Source, QImage& Bitmap, TCopyMode RasterOperation, int Width, int Height);
