#include "scene/Lesson.h"

#include "foundation/NotificationBus.h"

namespace flurrin {

void Lesson::post(const QString& id) {
    NotificationBus::shared().post(NotificationBus::lesson, id);
}

} // namespace flurrin
