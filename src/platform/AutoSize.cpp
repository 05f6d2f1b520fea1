/*
 * Sizes the label once from its present hint, so a later caption or font needs another call.
 */
#include "AutoSize.h"

#include <QLabel>

void AutoSize(QLabel* label) { label->resize(label->sizeHint()); }
