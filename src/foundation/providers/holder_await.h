#pragma once
// Awaiting an asynchronous holder from a coroutine: its value, or its error
// thrown again. Stops with an error when the holder is released meanwhile.

#include "foundation/providers/holder.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

namespace qel {

template <class T>
QCoro::Task<T> awaitHolderValue(QPointer<AsyncHolder<T>> holder)
{
    while (holder) {
        const AsyncValue<T>& state = holder->state();
        if (state.kind() == AsyncValue<T>::Kind::Data)
            co_return state.value();
        if (state.kind() == AsyncValue<T>::Kind::Error)
            throw QelError(state.error().error);
        co_await qCoro(static_cast<Holder*>(holder.data()), &Holder::changed);
    }
    throw QelError(QStringLiteral("the holder was released"));
}

}  // namespace qel
