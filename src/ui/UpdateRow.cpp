/*
 * Builds the settings card's update line: a status label and two buttons, of which sync shows at
 * most one according to updateRowLook. The look is recomputed from the model and the updater each
 * time the model emits changed. It is recomputed again when the plain button is clicked, so a
 * click acts on the state at that moment rather than on what was last shown.
 */
#include "ui/UpdateRow.h"

#include "services/UpdaterService.h"
#include "ui/UpdateRules.h"
#include "ui/VeltaModel.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/K.h"

#include <QHBoxLayout>
#include <QLabel>

namespace flurrin {

namespace {

// The colour of a failure's text.
const QColor failureColor = QColor::fromRgbF(1.0f, 0.62f, 0.56f);

// Dim has no return of its own. It falls through to the return after the switch, which also
// catches any value outside the enum.
QColor colorOf(UpdateRowLook::Tone tone) {
    switch (tone) {
    case UpdateRowLook::Tone::live:
        return K::liveGreen;
    case UpdateRowLook::Tone::gold:
        return K::gold;
    case UpdateRowLook::Tone::failure:
        return failureColor;
    case UpdateRowLook::Tone::dim:
        break;
    }
    return K::dim;
}

} // namespace

UpdateRow::UpdateRow(VeltaModel& m, QWidget* parent)
    : QWidget(parent)
    , m_(m) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    status_ = K::label(QString(), K::font(12.5), K::dim, this, true);
    row->addWidget(status_, 1);
    install_ = new GoldButton(QString(), std::nullopt, false, this);
    connect(install_, &QAbstractButton::clicked, this, [this] { m_.services().updater.install(); });
    row->addWidget(install_);
    other_ = new GhostButton(QString(), std::nullopt, this);
    connect(other_, &QAbstractButton::clicked, this, [this] {
        UpdaterService& updater = m_.services().updater;
        // Retry runs the install again. Every other action this button can show runs a check.
        if (look().action == UpdateRowLook::Action::retry)
            updater.install();
        else
            updater.check(true);
    });
    row->addWidget(other_);

    connect(&m_, &VeltaModel::changed, this, &UpdateRow::sync);
    sync();
}

UpdateRowLook UpdateRow::look() const {
    return updateRowLook(m_.updateState(), m_.updateNewest(), m_.updateProgress(), m_.updateError(),
                         m_.services().updater.current(), m_.services().updater.takesUpdates());
}

void UpdateRow::sync() {
    const UpdateRowLook shown = look();
    status_->setText(shown.text);
    K::setLabelColor(*status_, colorOf(shown.tone));
    const bool install = shown.action == UpdateRowLook::Action::install;
    install_->setVisible(install);
    // When the action is none, as in a build that takes no updates, both buttons are hidden.
    other_->setVisible(!install && shown.action != UpdateRowLook::Action::none);
    if (install)
        install_->setLabel(shown.button, std::nullopt);
    else
        other_->setLabel(shown.button, std::nullopt);
    // Only the plain button's enabled state follows buttonEnabled. The gold one appears only for
    // install, and buttonEnabled keeps its default of true there.
    other_->setEnabled(shown.buttonEnabled);
}

} // namespace flurrin
