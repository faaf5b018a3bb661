#pragma once

#include "wallpaper/ThemeStoreService.h"

#include <QStringList>

namespace flurrin {

// A theme store in memory: the test sets the list and decides when downloads move, land or fail.
class FakeThemeStoreService final : public ThemeStoreService {
public:
    std::vector<ThemeInfo> themes;
    QSet<QString> complete;
    QHash<QString, double> running;
    QSet<QString> failures;
    int landings = 0;
    int catalogRefreshes = 0;
    int downloadAlls = 0;
    // Every download asked for, in order.
    QStringList asked;

    void refreshCatalog(bool) override { ++catalogRefreshes; }
    const std::vector<ThemeInfo>& list() const override { return themes; }
    bool ready(const QString& id) const override { return complete.contains(id); }
    void download(const QString& id, std::function<void()> then) override {
        asked << id;
        if (ready(id)) {
            if (then) then();
            return;
        }
        if (then) waiting_[id].push_back(std::move(then));
        failures.remove(id);
        running.insert(id, running.value(id, 0));
        notifyObservers();
    }
    void downloadAll() override {
        ++downloadAlls;
        for (const ThemeInfo& t : std::vector<ThemeInfo>(themes))
            if (!ready(t.id)) download(t.id, {});
    }
    std::vector<ThemeInfo> remaining() const override {
        std::vector<ThemeInfo> left;
        for (const ThemeInfo& t : themes)
            if (!ready(t.id)) left.push_back(t);
        return left;
    }
    qint64 remainingSize() const override {
        qint64 sum = 0;
        for (const ThemeInfo& t : remaining())
            sum += t.size;
        return sum;
    }
    const QHash<QString, double>& progress() const override { return running; }
    const QSet<QString>& failed() const override { return failures; }
    int changes() const override { return landings; }

    // The catalogue changes (order, entries); observers hear of it.
    void setList(std::vector<ThemeInfo> list) {
        themes = std::move(list);
        notifyObservers();
    }
    void advance(const QString& id, double fraction) {
        running[id] = fraction;
        notifyObservers();
    }
    // The theme lands: its waiters run, then observers hear of it.
    void land(const QString& id) {
        running.remove(id);
        complete.insert(id);
        ++landings;
        for (const auto& then : waiting_.take(id))
            then();
        notifyObservers();
    }
    void fail(const QString& id) {
        running.remove(id);
        waiting_.remove(id);
        failures.insert(id);
        notifyObservers();
    }

private:
    QHash<QString, std::vector<std::function<void()>>> waiting_;
};

} // namespace flurrin
