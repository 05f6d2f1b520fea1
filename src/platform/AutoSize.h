#pragma once

class QLabel;

// The window designer's AutoSize, every label's default: the label takes the size of its
// caption in its font, one line, and keeps its left and top. Called once the caption and the
// font are set.
void AutoSize(QLabel* label);
