/*
 * Builds bands, and groups whose header and footer bands are their children, destroyed along with
 * the group.
 */
#include "platform/report/band.h"

namespace kavlo::report {

Band::Band(Kind kind, QObject *parent) : QObject(parent), m_kind(kind) {}

Group::Group(const QString &breakField, QObject *parent)
    : QObject(parent), m_breakField(breakField), m_header(new Band(Band::Kind::GroupHeader, this)),
      m_footer(new Band(Band::Kind::GroupFooter, this))
{}

} // namespace kavlo::report
