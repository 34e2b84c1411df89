/*
 * Holds the one set of widget links, all empty until set.
 */
#include "ui/ZVWidgetLinks.h"

namespace {

ZVWidgetLinks g_Links;

} // namespace

void ZVSetWidgetLinks(const ZVWidgetLinks& links)
{
    g_Links = links;
}

const ZVWidgetLinks& ZVGetWidgetLinks()
{
    return g_Links;
}
