#pragma once

namespace flurrin {

// The companion screen saver's installation and selection.
class SaverInstallService {
public:
    virtual ~SaverInstallService() = default;
    // Our screen saver is the active one.
    virtual bool isSelected() const = 0;
    // Makes our screen saver the active one; false when that failed.
    virtual bool select() = 0;
    // Re-installs the screen saver in the background when it is installed and the carried copy differs.
    virtual void refreshIfInstalled() = 0;
};

} // namespace flurrin
