#include "ErrorBox.h"

#include <QMessageBox>

void ShowErrorBox(const QString& caption, const QString& text, QWidget* owner)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
