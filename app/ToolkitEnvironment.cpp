#include "app/ToolkitEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

void PrepareToolkitEnvironment()
{
    // A repaint of an indicator is a few kilobytes: written down the X
    // connection it needs no shared-memory segment, whose completion event
    // wakes two threads for every repaint. The toolkit takes any value as
    // "off"; a value the user set is left as it is.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}
