#pragma once

namespace flurrin {

// The prefilled support e-mail.
class SupportService {
public:
    virtual ~SupportService() = default;
    // Opens the e-mail in the mail program; without one, copies the address and says so.
    virtual void contact(bool aboutKey) = 0;
};

} // namespace flurrin
