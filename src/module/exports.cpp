#include "module/Library.h"
#include "module/kavlo_balanco.h"

#include <QApplication>

extern "C" {

KAVLO_BALANCO_API void DBSync(int32_t, const char *hostConnection, int32_t)
{
    kavlo::module::DBSync(hostConnection);
}

KAVLO_BALANCO_API void Ex_F_RBalancoPatrimonialFinanceiro(int32_t, uint8_t modal)
{
    kavlo::module::Ex_F_RBalancoPatrimonialFinanceiro(modal != 0);
}

KAVLO_BALANCO_API void LibExit(void)
{
    kavlo::module::LibExit();
}
}

namespace {

// Start-up runs while the library loads when the host already has its QApplication;
// otherwise the first entry point runs it.
struct LoadTimeStartUp
{
    LoadTimeStartUp()
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        try {
            kavlo::module::StartUp();
        } catch (...) {
            // Nothing may leave a library's load; the first entry point tries again and
            // reports the failure to the host.
        }
    }
} g_loadTimeStartUp;

} // namespace
