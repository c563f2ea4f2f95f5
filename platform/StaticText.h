// A read-out: a fixed-size field with a thin sunken border, showing its text from
// the top-left corner. The program only ever replaces the whole text.
#pragma once

#include <QLabel>

#include <string>

class TStaticText : public QLabel {
public:
    explicit TStaticText(QWidget* parent = nullptr);

    // Called from the program's own handlers; the toolkit gets its own
    // floating-point settings back while it lays the text out.
    void SetText(const std::string& text);
};
