/*
 * Backs the kavlo__ arithmetic functions in SQL with Decimal instead of SQLite's binary floating
 * point. Arguments are first turned into an Operand, the operation then runs on Decimal values,
 * and the result goes back as an SQL integer or double. Errors are set on the context where they
 * are found, and a failed flag tells the callers to return without setting another result. The sum
 * carries its state from row to row through SQLite's aggregate context, while the scalar functions
 * keep none.
 */
#include "suite/sqlite/decimalfunctions.h"

#include "platform/decimal/decimal.h"

#include <memory>
#include <optional>
#include <string>

namespace kavlo::suite {

namespace {

// What an argument holds: a decimal, NULL, or a text that is no number (the context then
// carries the error).
struct Operand
{
    // Empty both for NULL and after an error, so failed must be tested before an empty value is
    // taken as NULL.
    std::optional<Decimal> value;
    bool integer = false;
    bool failed = false;
};

Operand operand(sqlite3_context *ctx, sqlite3_value *value)
{
    Operand result;
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return result;
    case SQLITE_INTEGER:
        result.value = Decimal(sqlite3_value_int64(value));
        result.integer = true;
        return result;
    case SQLITE_FLOAT:
        result.value = Decimal::fromDouble(sqlite3_value_double(value));
        break;
    default: {
        // A book row whose amount is text: PostgreSQL could never hold it, so fail as it
        // fails on a bad number text, instead of SQLite's silent 0.
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        // sqlite3_value_text can return a null pointer, from which a std::string must not be
        // built.
        const std::string s = text ? text : "";
        result.value = Decimal::parse(s);
        if (!result.value) {
            const std::string message = "invalid input syntax for type numeric: \"" + s + "\"";
            sqlite3_result_error(ctx, message.c_str(), -1);
            result.failed = true;
        }
        // A number given as text never counts as an integer: '2' plus 3 comes back as the double
        // 5.0.
        return result;
    }
    }
    if (!result.value) {
        sqlite3_result_error(ctx, "numeric value out of range", -1);
        result.failed = true;
    }
    return result;
}

void resultDecimal(sqlite3_context *ctx, const Decimal &value, bool integer)
{
    // Integer operands whose result does not convert back to an integer fall through to a double.
    if (integer) {
        if (const auto whole = value.toInteger()) {
            sqlite3_result_int64(ctx, *whole);
            return;
        }
    }
    sqlite3_result_double(ctx, value.toDouble());
}

template <typename Operation>
void binary(sqlite3_context *ctx, sqlite3_value **argv, Operation operation)
{
    const Operand a = operand(ctx, argv[0]);
    if (a.failed)
        return;
    // Read before the NULL test below, so NULL combined with a malformed text is an error and not
    // NULL.
    const Operand b = operand(ctx, argv[1]);
    if (b.failed)
        return;
    if (!a.value || !b.value) {
        sqlite3_result_null(ctx);
        return;
    }
    // An exception must not unwind through SQLite's C frames, so overflow becomes an SQL error
    // here.
    try {
        resultDecimal(ctx, operation(*a.value, *b.value), a.integer && b.integer);
    } catch (const DecimalOverflow &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void add(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    binary(ctx, argv, [](const Decimal &a, const Decimal &b) { return a + b; });
}

void subtract(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    binary(ctx, argv, [](const Decimal &a, const Decimal &b) { return a - b; });
}

void multiply(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    binary(ctx, argv, [](const Decimal &a, const Decimal &b) { return a * b; });
}

// Half away from zero, as Oracle's ROUND(x, n).
void round(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Operand x = operand(ctx, argv[0]);
    if (x.failed)
        return;
    if (!x.value || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLite's own conversion applies to the digit count: 1.9 counts as 1, and a text that is no
    // number as 0, without an error.
    const int decimals = sqlite3_value_int(argv[1]);
    try {
        resultDecimal(ctx, x.value->rounded(decimals), x.integer);
    } catch (const DecimalOverflow &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

struct SumState
{
    // Over the rows 1, NULL and 2.5 the total reaches 3.5, any is true and integer has turned
    // false for good, so the sum is a double.
    Decimal total;
    bool any = false;
    bool integer = true;
    bool failed = false;
};

// The aggregate context is only 8-byte aligned, too little for the decimal's 128-bit
// integer: it holds a pointer to the state, which the final call frees.
SumState *sumState(sqlite3_context *ctx, bool create)
{
    // SQLite zeroes this memory on first use, so a null slot means no state yet. Size 0 allocates
    // nothing, which gives the final call a null pointer when no row was stepped.
    auto **slot =
        static_cast<SumState **>(sqlite3_aggregate_context(ctx, create ? sizeof(SumState *) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new SumState;
    return *slot;
}

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    SumState *state = sumState(ctx, true);
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (state->failed)
        return;
    const Operand x = operand(ctx, argv[0]);
    if (x.failed) {
        state->failed = true;
        return;
    }
    if (!x.value)
        return;
    try {
        state->total += *x.value;
    } catch (const DecimalOverflow &e) {
        sqlite3_result_error(ctx, e.what(), -1);
        state->failed = true;
        return;
    }
    state->any = true;
    state->integer = state->integer && x.integer;
}

void sumFinal(sqlite3_context *ctx)
{
    // Owning the state here frees it on every path, including after a failed step.
    const std::unique_ptr<SumState> state(sumState(ctx, false));
    if (state && state->failed)
        return; // the step already set the error
    // No rows, or only NULLs, sum to NULL and not 0.
    if (!state || !state->any)
        sqlite3_result_null(ctx);
    else
        resultDecimal(ctx, state->total, state->integer);
}

} // namespace

int registerDecimalFunctions(sqlite3 *db, char **error)
{
    struct Scalar
    {
        const char *name;
        int argc;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Scalar &s : {Scalar{"kavlo__add", 2, add}, Scalar{"kavlo__sub", 2, subtract},
                            Scalar{"kavlo__mul", 2, multiply}, Scalar{"kavlo__round", 2, round}}) {
        const int rc = sqlite3_create_function_v2(db, s.name, s.argc, flags, nullptr, s.fn, nullptr,
                                                  nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // The message comes from SQLite's allocator, so the caller releases it with
            // sqlite3_free. Functions registered before the failure stay registered.
            if (error)
                *error = sqlite3_mprintf("%s: %s", s.name, sqlite3_errmsg(db));
            return rc;
        }
    }
    const int rc = sqlite3_create_function_v2(db, "kavlo__sum", 1, flags, nullptr, nullptr, sumStep,
                                              sumFinal, nullptr);
    if (rc != SQLITE_OK && error)
        *error = sqlite3_mprintf("kavlo__sum: %s", sqlite3_errmsg(db));
    return rc;
}

} // namespace kavlo::suite
