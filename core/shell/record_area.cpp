/*
 * Creates the employee record widget through an installable factory, falling back to a centred
 * caption when no factory is set or the factory returns null.
 */
#include "core/shell/record_area.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

RecordAreaFactory &factory()
{
    // Built on first use, so installing a factory does not depend on the initialisation order of
    // static objects in other sources.
    static RecordAreaFactory f;
    return f;
}

// Stands in for the employee record until that is installed.
class PlaceholderArea : public RecordArea {
public:
    explicit PlaceholderArea(QWidget *parent)
        : RecordArea(parent)
    {
        setObjectName(QStringLiteral("PageControl1"));
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(QStringLiteral("Registro de empregados"), this);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: gray; font-size: 14pt;"));
        layout->addWidget(label);
    }
};

} // namespace

void setRecordAreaFactory(RecordAreaFactory f)
{
    factory() = std::move(f);
}

RecordArea *createRecordArea(QWidget *parent)
{
    if (factory())
        if (RecordArea *area = factory()(parent))
            return area;
    return new PlaceholderArea(parent);
}
