#pragma once
// A window whose native window another program destroys (a window tool's
// "close", a frame killed by the desktop) would stay open for Qt with no
// way in: a modal one, one the program waits on, would leave every other
// window deaf and the wait unended. Such a window is closed as its close box
// would close it. Installed on the application; windows need not know of it.

// On installs it once, off removes it.
void InstallGoneWindowClosing(bool On);
