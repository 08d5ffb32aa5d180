/*
 * Checks what PrepareToolkitEnvironment leaves in the process environment: the shared-memory
 * switch becomes 1 when unset and keeps a user's 0, while the scaling variable stays unset.
 */
#include "app/ToolkitEnvironment.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Puts a variable back as it was when the test began.
class KeptVariable {
public:
    explicit KeptVariable(const char* name)
        : name_(name), old_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
    }
    // An empty old_ means the variable did not exist, which differs from one set to an empty
    // value, so it is removed again.
    ~KeptVariable()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    KeptVariable(const KeptVariable&) = delete;
    KeptVariable& operator=(const KeptVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

TEST(ToolkitEnvironment, SharedMemoryRepaintsAreOffUnlessTheUserChose)
{
    // Both guards precede the first change, so they hold the original values even if a check
    // fails.
    const KeptVariable shm("QT_XCB_NO_MITSHM");
    const KeptVariable scaling("QT_ENABLE_HIGHDPI_SCALING");

    qunsetenv("QT_XCB_NO_MITSHM");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    PrepareToolkitEnvironment();
    EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), QByteArray("1"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) << "the toolkit scales to the screen";

    qputenv("QT_XCB_NO_MITSHM", "0");
    PrepareToolkitEnvironment();
    EXPECT_EQ(qgetenv("QT_XCB_NO_MITSHM"), QByteArray("0"));
}

} // namespace
