#pragma once
// Fonts, painters on images and widgets need an application object. Kept out
// of line: the application header declares a name that clashes with the
// display settings global.
void EnsureApplication();
