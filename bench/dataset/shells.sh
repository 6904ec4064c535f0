# Sourced by the dataset benchmarks: the databases' own shells running the rendered statement
# ($work/sqlite.sql, $work/postgresql.sql), with the module's own settings, output discarded.
# Needs $bin (the build's bin folder) and $work.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Cache and whole files mapped, as the module's connections have them.
sqlite_shell() { # DIR
    local dir=$1 args=(-csv -cmd ".load $bin/libkavlo_suite_sqlite")
    for s in kavlo kavlo_fin kavlo_fis kavlo_mat kavlo_ven kavlo_ger; do
        args+=(-cmd "attach '$dir/$s.db' as $s" -cmd "PRAGMA $s.cache_size=-65536"
               -cmd "PRAGMA $s.mmap_size=68719476736")
    done
    sqlite3 "${args[@]}" "$dir/main.db" < "$work/sqlite.sql" > /dev/null
}
postgres_shell() { # DATABASE
    psql -X -q -A -F, -d "$1" -f "$work/postgresql.sql" > /dev/null
}
