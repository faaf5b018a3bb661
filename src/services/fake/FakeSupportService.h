#pragma once

#include "services/SupportService.h"

namespace flurrin {

class FakeSupportService final : public SupportService {
public:
    int contacts = 0;
    void contact(bool) override { ++contacts; }
};

} // namespace flurrin
