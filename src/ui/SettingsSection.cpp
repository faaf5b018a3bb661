/*
 * Builds the settings rows top to bottom. The two switches write to the model through its setters.
 * sync reads sweep and login back on construction and on every model change, so the switches
 * follow the model even when it changes elsewhere. The frame rate picker and the update row are
 * handed the model and keep themselves in step. mainFooter is a separate builder for the line
 * under the sections.
 */
#include "ui/SettingsSection.h"

#include "services/Support.h"
#include "services/SupportService.h"
#include "ui/FrameRatePicker.h"
#include "ui/SectionRules.h"
#include "ui/UpdateRow.h"
#include "ui/VeltaModel.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/K.h"
#include "ui/kit/SwitchRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace flurrin {

SettingsSection::SettingsSection(VeltaModel& m, QWidget* parent)
    : QWidget(parent)
    , m_(m) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(13);

    sweep_ = new SwitchRow(L(u"Змітати сніг курсором"), K::font(13), this);
    // A switch only calls the setter; its checked state comes back through sync.
    connect(sweep_, &SwitchRow::switched, this, [this](bool on) { m_.setSweep(on); });
    rows->addWidget(sweep_);
    login_ = new SwitchRow(L(u"Запускати при вході в систему"), K::font(13), this);
    connect(login_, &SwitchRow::switched, this, [this](bool on) { m_.setLogin(on); });
    rows->addWidget(login_);

    auto* frameLines = new QVBoxLayout;
    frameLines->setSpacing(4);
    auto* frameRow = new QHBoxLayout;
    frameRow->addWidget(K::label(L(u"Плавність анімації"), K::font(13), K::text, this, true), 1);
    frameRate_ = new FrameRatePicker(m_, 280, this);
    frameRow->addWidget(frameRate_);
    frameLines->addLayout(frameRow);
    frameLines->addWidget(
        K::label(L(u"60 — найплавніше. 30 — легше для ноутбука. Авто — програма вибирає сама."),
                 K::font(11.5), K::dim, this, true));
    rows->addLayout(frameLines);

    updateRow_ = new UpdateRow(m_, this);
    rows->addWidget(updateRow_);

    auto* contactRow = new QHBoxLayout;
    contactRow->setSpacing(12);
    // L fills %@ with Support::email.
    contactRow->addWidget(K::label(L(u"Є питання чи щось не працює? Пишіть на %@", {Support::email}),
                                   K::font(12.5), K::dim, this, true),
                          1);
    contact_ = new GhostButton(L(u"Написати нам"), Symbol::envelope, this);
    connect(contact_, &QAbstractButton::clicked, this, [this] { m_.services().support.contact(false); });
    contactRow->addWidget(contact_);
    rows->addLayout(contactRow);

    connect(&m_, &VeltaModel::changed, this, &SettingsSection::sync);
    // Run once now, so the switches match the model before any change signal.
    sync();
}

void SettingsSection::sync() {
    // Only these two rows are set here; the picker and the update row are not touched.
    sweep_->setChecked(m_.sweep());
    login_->setChecked(m_.login());
}

QWidget* mainFooter(const QString& version, QWidget* parent) {
    // The footer belongs to parent; the caller places it in a layout.
    auto* footer = new QWidget(parent);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    const QFont font = K::font(11);
    row->addWidget(K::label(footerVersion(version), font, K::dim, footer));
    row->addWidget(K::label(QStringLiteral("·"), font, K::dim, footer));
    row->addWidget(K::label(L(u"Дані погоди: MET Norway"), font, K::dim, footer));
    // The stretch holds the version and credit at the left and pushes the pause hint to the right
    // edge.
    row->addStretch();
    // The shortcut and the tray menu in the Linux desktop's words.
    row->addWidget(
        K::label(L(u"Пауза: Ctrl+Alt+S · меню ❄︎ на панелі"), font, K::dim, footer));
    return footer;
}

} // namespace flurrin
