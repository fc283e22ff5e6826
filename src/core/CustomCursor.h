#pragma once
// The program's own screen cursor number 1 ("Cursor_1"): a 32 x 32 cross-hair
// with an open centre, so the point under it stays visible.
class QCursor;

void LoadCustomCursor();
// The installed cursor; the standard cross until LoadCustomCursor has run.
const QCursor& CustomCursor1();
