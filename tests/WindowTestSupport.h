// Shared by the window tests: a main window shown the way the program shows it,
// and a watch that inspects the next message box and dismisses it.
#pragma once

#include "TForm1.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

class ShownForm : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TForm1> form;
};

// Every pass of the event loop looks for an application-modal message box; the
// first one found is recorded and closed with its OK button.
class MessageBoxWatch {
public:
    MessageBoxWatch();

    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::WindowModality modality = Qt::NonModal;

private:
    QTimer timer_;
};
