#pragma once

#include <QFont>
#include <QString>

// The fonts the forms ask for, by the names the window designer gave them: "MS Sans Serif",
// "Arial", "Times New Roman". Where a name is missing (as on every system but the one it comes
// with), a font that the install script brings stands in for it:
// - "MS Sans Serif": FreeSans (fonts-freefont-ttf). At 8 points its widths come within 2 % of
//   the original's ("Tag Name Separator :" 106 px against 105, "Control Performance
//   Monitoring" 152 against 148), closer than Liberation Sans (107 and 156) or DejaVu Sans,
//   the system's default (119 and 175);
// - "Arial" and "Times New Roman": Liberation Sans and Liberation Serif (fonts-liberation2),
//   made to their widths.
// The labels size themselves to their captions, so a font of other widths cuts nothing off.
QFont FormFont(const QString& family);

// FormFont("MS Sans Serif"), the forms' own font.
QFont MsSansSerif();

// For tests that lay the forms out under one font: while the object lives, every font that
// FormFont gives stands in with the family given, whatever the system holds.
class ScopedFormFontFamily {
public:
    explicit ScopedFormFontFamily(const QString& family);
    ~ScopedFormFontFamily();
    ScopedFormFontFamily(const ScopedFormFontFamily&) = delete;
    ScopedFormFontFamily& operator=(const ScopedFormFontFamily&) = delete;

private:
    QString before_;
};
