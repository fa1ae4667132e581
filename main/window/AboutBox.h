#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace brasslark {

// What the About box says: the program's name and version, what it is for,
// and the definitions file the window reads.
QString AboutText(const QString& conversionsPath);

// Gives the window an "About Quendrel's Brasslark" entry in the menu that a
// right click on its background or panels opens. The window has no menu bar,
// and every designed control keeps its place. show runs when it is chosen.
void AddAboutEntry(QWidget* window, std::function<void()> show);

}  // namespace brasslark
