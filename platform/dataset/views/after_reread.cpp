/*
 * Runs one stored callback, directly in request() or through a single queued call shared by the
 * requests made while a re-read is pending.
 */
#include "platform/dataset/views/after_reread.h"

#include "platform/dataset/dataset.h"

AfterReread::AfterReread(QObject *parent, std::function<void()> work) : QObject(parent), m_work(std::move(work)) {}

void AfterReread::request(const Dataset *dataset)
{
    if (dataset && dataset->rereadPending()) {
        if (!m_queued) {
            m_queued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the work runs, so a request made from inside it can queue
                    // another run.
                    m_queued = false;
                    m_work();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    m_work();
}
