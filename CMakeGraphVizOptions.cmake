# What `cmake --graphviz` draws for docs/architecture.svg: the product's own targets and the
# reference programs beside it; tests, benchmarks and outside libraries would only hide them.
set(GRAPHVIZ_GRAPH_NAME "kavlo")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^tst_" "^bench" "^kavlo_test_" "_autogen$" "_resources_[0-9]+$")
