#include "shell/QtShellDialogs.h"

#include "foundation/Lang.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace flurrin {

std::optional<QString> QtShellDialogs::askCity(const QString& current) {
    QDialog dialog;
    dialog.setWindowTitle(L(u"Ваше місто"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(L(u"Ваше місто"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setTextFormat(Qt::PlainText);
    auto* info = new QLabel(
        L(u"Сніг на екрані падатиме так, як зараз за вікном: сильніше, слабше, з вітром у той самий бік."));
    info->setWordWrap(true);
    info->setTextFormat(Qt::PlainText);
    auto* field = new QLineEdit(current);
    field->setPlaceholderText(L(u"Наприклад: Київ, Berlin, Kraków"));
    field->setMinimumWidth(260);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(L(u"Зберегти"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(L(u"Скасувати"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(title);
    layout->addWidget(info);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return field->text();
}

void QtShellDialogs::alert(const QString& message, const QString& details) {
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(details);
    box.activateWindow();
    box.exec();
}

} // namespace flurrin
