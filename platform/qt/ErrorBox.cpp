#include "ErrorBox.h"

#include "X11Title.h"

#include <QMessageBox>
#include <QPushButton>

void ShowErrorBox(const QString& caption, const QString& text, QWidget* owner)
{
    QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, owner);
    // The button's own text, not a desktop theme's (GNOME's has a mnemonic, "&OK").
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // A message box has a title bar with a close box only: no minimise or maximise.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetExactTitle(&box, caption);
    box.exec();
}
