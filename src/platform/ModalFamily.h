#pragma once
// A window that a modal window opens beside itself (a map, a chart, a tool
// window) would take no mouse or key input while the modal one is up: only
// the modal window's own family does. JoinModalFamily lends such a window
// to the modal window that is up, and gives it back to its owner, as it was,
// when that one closes.
class QWidget;

// Call before showing Window. Nothing happens without a modal window, or
// when Window already belongs to its family.
void JoinModalFamily(QWidget* Window);
