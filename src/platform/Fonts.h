#pragma once

#include <QFont>

// "MS Sans Serif", the font the forms ask for. Where it is missing, a sans serif of about
// its width stands in (the system's default one is much wider and cuts the captions off).
QFont MsSansSerif();
