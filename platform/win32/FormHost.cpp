/*
 * Holds one host pointer, not owned and null until set.
 */
#include "FormHost.h"

namespace {

FormHost* currentHost = nullptr;

} // namespace

void SetFormHost(FormHost* host)
{
    currentHost = host;
}

FormHost* CurrentFormHost()
{
    return currentHost;
}
