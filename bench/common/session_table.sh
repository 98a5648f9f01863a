# Reading session_bench's table, for the bench scripts that source this file.

# A figure of the table: the CPU (3) or wall (4) column of the step named
# exactly so (some steps' names begin with another's).
step() {
  awk -F'|' -v name="$2" -v col="$3" '{ step = $2; gsub(/^ +| +$/, "", step) } step == name { gsub(/ /, "", $col); print $col }' "$1"
}

# a / b to two places; "-" when b is not above 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
