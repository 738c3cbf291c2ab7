// Prints what a screen reader reads over AT-SPI of the running application
// named on the command line: its accessible tree, one object a line,
// indented by depth:
//   <role> "<name>" [states] {actions} labelled-by "<label's name>"
// Rows of lists and tables are left out. Exits with 77 when there is no
// AT-SPI bus to ask, with 1 when the application does not show up on it.
// Usage: atspidump <application name>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace {

// Kept apart from the 1 for an application that never shows up: the accessibility test skips on 77
// but fails on any other code except 0.
constexpr int NoBus = 77;

// An accessible object: the bus name of its application and its path.
struct TObjectRef
{
    QString service;
    QDBusObjectPath path;
};

// Written and read as a D-Bus structure of a string and an object path. This program only reads
// these types, but qDBusRegisterMetaType needs both operators, and the two must keep the same
// field order.
QDBusArgument &operator<<(QDBusArgument &argument, const TObjectRef &ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TObjectRef &ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

// One entry of a GetRelationSet reply: the relation's number, then the objects it points to. One
// relation may have several targets.
struct TRelation
{
    uint type = 0;
    QList<TObjectRef> targets;
};

QDBusArgument &operator<<(QDBusArgument &argument, const TRelation &relation)
{
    argument.beginStructure();
    argument << relation.type << relation.targets;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TRelation &relation)
{
    argument.beginStructure();
    argument >> relation.type >> relation.targets;
    argument.endStructure();
    return argument;
}

// One entry of a GetActions reply, three strings in a row. Since they share a type, swapping
// fields would raise no error, only print the wrong one.
struct TAction
{
    QString name;
    QString description;
    QString keyBinding;
};

QDBusArgument &operator<<(QDBusArgument &argument, const TAction &action)
{
    argument.beginStructure();
    argument << action.name << action.description << action.keyBinding;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TAction &action)
{
    argument.beginStructure();
    argument >> action.name >> action.description >> action.keyBinding;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro specialises a template of Qt's and so must stand at global scope; that is why the
// unnamed namespace is closed here and opened again below.
Q_DECLARE_METATYPE(TObjectRef)
Q_DECLARE_METATYPE(TRelation)
Q_DECLARE_METATYPE(TAction)

namespace {

// The states of AtspiStateType a test may look for, by their numbers.
const QList<QPair<int, const char *>> StateNames = {
    {8, "enabled"}, {11, "focusable"}, {12, "focused"}, {25, "showing"},
};
constexpr uint LabelledBy = 2; // ATSPI_RELATION_LABELLED_BY

class TDumper
{
public:
    explicit TDumper(const QDBusConnection &bus)
        : m_bus(bus)
    {
    }

    // A failed call gives an empty list, so an object that has gone reads as a leaf, and main()
    // can keep asking while the registry does not answer.
    QList<TObjectRef> children(const TObjectRef &ref) const
    {
        QDBusReply<QList<TObjectRef>> reply = accessible(ref).call(QStringLiteral("GetChildren"));
        return reply.isValid() ? reply.value() : QList<TObjectRef>();
    }

    // The name is a D-Bus property, not a method, so it is fetched through the standard Properties
    // interface and arrives wrapped in a variant. On an error the name is empty.
    QString name(const TObjectRef &ref) const
    {
        QDBusInterface properties(ref.service, ref.path.path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                  m_bus);
        QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"), QStringLiteral("org.a11y.atspi.Accessible"),
                                                         QStringLiteral("Name"));
        return reply.isValid() ? reply.value().variant().toString() : QString();
    }

    // Prints the object before its children, parents first, so that the indentation alone gives
    // the tree. The test's parser halves the leading spaces to get the depth back: six spaces are
    // depth 3.
    void print(const TObjectRef &ref, int depth) const
    {
        QDBusInterface node = accessible(ref);
        const QDBusReply<QString> role = node.call(QStringLiteral("GetRoleName"));
        QString line = QString(depth * 2, QLatin1Char(' ')) + role.value() + QStringLiteral(" \"") + name(ref)
            + QLatin1Char('"');

        // The states come as a bit set in 32-bit words: state 12 is bit 12 of word 0, mask 0x1000.
        // The size check covers a failed call, whose value is an empty list.
        const QDBusReply<QList<uint>> state = node.call(QStringLiteral("GetState"));
        QStringList states;
        const QList<uint> bits = state.value();
        for (const auto &[bit, stateName] : StateNames) {
            if (bits.size() > bit / 32 && (bits.at(bit / 32) & (1u << (bit % 32))))
                states << QLatin1String(stateName);
        }
        line += QStringLiteral(" [") + states.join(QLatin1Char(' ')) + QLatin1Char(']');

        // Actions belong to an interface of their own, which not every object has. Where the call
        // fails the list is empty and "{}" is still printed, as the parser's pattern requires the
        // braces.
        QDBusInterface actions(ref.service, ref.path.path(), QStringLiteral("org.a11y.atspi.Action"), m_bus);
        const QDBusReply<QList<TAction>> actionList = actions.call(QStringLiteral("GetActions"));
        QStringList actionNames;
        for (const TAction &action : actionList.value())
            actionNames << action.name;
        line += QStringLiteral(" {") + actionNames.join(QLatin1Char(' ')) + QLatin1Char('}');

        const QDBusReply<QList<TRelation>> relations = node.call(QStringLiteral("GetRelationSet"));
        for (const TRelation &relation : relations.value()) {
            if (relation.type != LabelledBy)
                continue;
            for (const TObjectRef &label : relation.targets)
                line += QStringLiteral(" labelled-by \"") + name(label) + QLatin1Char('"');
        }
        std::printf("%s\n", qPrintable(line));

        // The list or table itself is already printed; only what lies below it is skipped.
        if (role.value() == QLatin1String("list") || role.value() == QLatin1String("table"))
            return;
        for (const TObjectRef &child : children(ref))
            print(child, depth + 1);
    }

private:
    QDBusInterface accessible(const TObjectRef &ref) const
    {
        return QDBusInterface(ref.service, ref.path.path(), QStringLiteral("org.a11y.atspi.Accessible"), m_bus);
    }

    QDBusConnection m_bus;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: atspidump <application name>\n");
        return 2;
    }
    const QString wanted = QString::fromLocal8Bit(argv[1]);
    // Must come before the first call that returns these types, or Qt cannot unpack the replies.
    // The list types need registering in their own right.
    qDBusRegisterMetaType<TObjectRef>();
    qDBusRegisterMetaType<QList<TObjectRef>>();
    qDBusRegisterMetaType<TRelation>();
    qDBusRegisterMetaType<QList<TRelation>>();
    qDBusRegisterMetaType<TAction>();
    qDBusRegisterMetaType<QList<TAction>>();

    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "no D-Bus session bus\n");
        return NoBus;
    }
    // Accessibility traffic runs on a bus of its own; the session bus serves only to ask for its
    // address.
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    if (!address.isValid()) {
        std::fprintf(stderr, "no AT-SPI bus: %s\n", qPrintable(address.error().message()));
        return NoBus;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "cannot connect to the AT-SPI bus\n");
        return NoBus;
    }

    const TDumper dumper(bus);
    // The registry's root object, whose children are the applications on the bus.
    const TObjectRef desktop{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    // The application registers itself once it runs; give it a moment.
    QElapsedTimer waited;
    waited.start();
    // Each pass asks for the children afresh, so an application that registers late is found. The
    // time is checked only between passes, so a slow call can run past the ten seconds.
    while (waited.elapsed() < 10000) {
        for (const TObjectRef &application : dumper.children(desktop)) {
            if (dumper.name(application) == wanted) {
                // The first application of that name wins. It is printed at depth 0, which puts
                // its windows at depth 1, where the test expects the frame.
                dumper.print(application, 0);
                return 0;
            }
        }
        QThread::msleep(100);
    }
    std::fprintf(stderr, "no application \"%s\" on the AT-SPI bus\n", argv[1]);
    return 1;
}
