#pragma once

// Internal to the database layer: needs libpq's header, which only it is built with.
#include <dlfcn.h>
#include <libpq-fe.h>

namespace kavlo::db {

// libpq's functions, found in the process where Qt's PostgreSQL driver loaded libpq: linking
// libpq would load it, with its TLS and Kerberos libraries, into every program that only ever
// opens SQLite.
struct LibPq
{
    decltype(&PQgetCancel) getCancel = nullptr;
    decltype(&PQfreeCancel) freeCancel = nullptr;
    decltype(&PQcancel) cancel = nullptr;
    decltype(&PQsocket) socket = nullptr;
    decltype(&PQtransactionStatus) transactionStatus = nullptr;

    static const LibPq &inProcess()
    {
        static const LibPq functions = [] {
            // Qt loads its driver, and libpq with it, privately (RTLD_LOCAL): ask for the
            // library already loaded, and never load it here.
            void *library = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
            void *from = library ? library : RTLD_DEFAULT;
            LibPq pq;
            pq.getCancel = reinterpret_cast<decltype(&PQgetCancel)>(dlsym(from, "PQgetCancel"));
            pq.freeCancel = reinterpret_cast<decltype(&PQfreeCancel)>(dlsym(from, "PQfreeCancel"));
            pq.cancel = reinterpret_cast<decltype(&PQcancel)>(dlsym(from, "PQcancel"));
            pq.socket = reinterpret_cast<decltype(&PQsocket)>(dlsym(from, "PQsocket"));
            pq.transactionStatus = reinterpret_cast<decltype(&PQtransactionStatus)>(
                dlsym(from, "PQtransactionStatus"));
            return pq;
        }();
        return functions;
    }
    bool canCancel() const { return getCancel && freeCancel && cancel && socket; }
};

} // namespace kavlo::db
