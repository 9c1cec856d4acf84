/*
 * Owns one PJQueue for its whole life and passes each added task straight to it; init returns the
 * same object.
 */
#pragma once
// The application-wide serial queue.
#include "utils/pj_queue.h"
#include <memory>

class QueueService {
public:
    QueueService() : m_queue(std::make_unique<PJQueue>()) {}
    QueueService* init() { return this; }
    void add(std::function<QCoro::Task<void>()> task) { m_queue->add(std::move(task)); }
    PJQueue& queue() { return *m_queue; }

private:
    std::unique_ptr<PJQueue> m_queue;
};
