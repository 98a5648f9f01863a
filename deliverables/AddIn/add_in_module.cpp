// The module: one class, the add-in.
#include "vsnet/connect.h"

namespace {

const SComClassEntry kClasses[] = {
    {kClsidConnect, &createComClassFactory<Connect>, "Connect Class", &updateAddInRegistry},
};

}  // namespace

PLOTRA_COM_MODULE(kClasses)
