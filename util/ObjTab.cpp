/*
 * Base copy: takes the source's tab name with «(2)» appended; null source changes nothing.
 */
#include "util/ObjTab.h"

void TObjTab::Assign(const TObjTab* src)
{
    if (src)
        nomtab = src->nomtab + QStringLiteral("(2)");
}
