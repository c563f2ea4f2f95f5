// The regional settings changed while the program runs: Windows announces it to
// every top-level window with WM_SETTINGCHANGE "intl", and the program reads the
// decimal separator again. The setting is changed through the system's own call in
// this process, which the system's cache of it follows (under Wine too, where a
// change written into the registry by another process is not seen until restart).
#include "Application.h"
#include "DecimalSeparator.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// What the system does for a changed setting, for this thread's top-level windows.
void AnnounceSettingChange(const wchar_t* area)
{
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM area) {
            SendMessageW(window, WM_SETTINGCHANGE, 0, area);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(area));
}

// The user's decimal separator set to another one, and back (announced) when done.
class UserDecimalSeparator {
public:
    explicit UserDecimalSeparator(const wchar_t* separator)
    {
        saved_ = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, previous_, LOCALE_NAME_MAX_LENGTH) > 0;
        changed_ = saved_ && SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
    }
    ~UserDecimalSeparator()
    {
        if (changed_) {
            SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, previous_);
            AnnounceSettingChange(L"intl");
        }
    }
    UserDecimalSeparator(const UserDecimalSeparator&) = delete;
    UserDecimalSeparator& operator=(const UserDecimalSeparator&) = delete;

    bool Changed() const { return changed_; }

private:
    wchar_t previous_[LOCALE_NAME_MAX_LENGTH] = {};
    bool saved_ = false;
    bool changed_ = false;
};

TEST(SettingChange, TheDecimalSeparatorIsReadAgainWhenTheRegionalSettingsChange)
{
    ASSERT_NE(Application::Instance(), nullptr);
    const std::string before = DecimalSeparator();
    {
        // A middle dot: no locale's own, so the change is seen whatever the locale.
        UserDecimalSeparator changed(L"\u00B7");
        ASSERT_TRUE(changed.Changed()) << "the system refused to change the setting: " << GetLastError();
        AnnounceSettingChange(L"Environment");
        EXPECT_EQ(DecimalSeparator(), before) << "read again for a change of other settings";
        AnnounceSettingChange(L"intl");
        EXPECT_EQ(DecimalSeparator(), "\u00B7");
    }
    EXPECT_EQ(DecimalSeparator(), before);
}

} // namespace
