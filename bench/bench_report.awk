# The report of a run's benchmark log (KORVEX_BENCH_LOG): pace, CPU and
# output against the targets. Used by korvex-bench.sh and
# korvex-pixels-bench.sh.

  # Plain awk has no sort: a heap sort of a copy.
  function sift(a, start, end,    root, child, t) {
    root = start
    while (2 * root <= end) {
      child = 2 * root
      if (child + 1 <= end && a[child] < a[child + 1]) child++
      if (a[root] >= a[child]) return
      t = a[root]; a[root] = a[child]; a[child] = t; root = child
    }
  }
  function percentile(values, n, p,    sorted, i, k, t) {
    for (i = 1; i <= n; i++) sorted[i] = values[i]
    for (i = int(n / 2); i >= 1; i--) sift(sorted, i, n)
    for (i = n; i > 1; i--) { t = sorted[1]; sorted[1] = sorted[i]; sorted[i] = t; sift(sorted, 1, i - 1) }
    k = int(p * n + 0.999999); if (k < 1) k = 1; if (k > n) k = n
    return sorted[k]
  }
  $1 == "wait" { n++; called[n] = $2; deadline[n] = $3; ended[n] = $4; next }
  $1 == "write" { w++; wkind[w] = $2; wstart[w] = $3; wwrite[w] = $4; wend[w] = $5; wbytes[w] = $6; wbefore[w] = n + 1; next }
  $1 == "end" { wall = $2; cpu = $3 + $4; user = $3; sys = $4 }
  END {
    # Phases by their waits: the calibration, 128 fade levels, the fill
    # phase (1196 ms of drip waits), passes of 1704 ms, 128 fade levels.
    phase[1] = "start-up"
    for (i = 2; i <= 129 && i <= n; i++) phase[i] = "opening"
    for (i = n - 127; i <= n; i++) phase[i] = "closing"
    cumulative = 0; passes = 0
    for (i = 130; i <= n - 128; i++) {
      cumulative += int((deadline[i] - called[i] + 500) / 1000)
      if (cumulative <= 1196) phase[i] = "fill"
      else { p = 1 + int((cumulative - 1196 - 1) / 1704); phase[i] = "pass " p; if (p > passes) passes = p }
    }
    ideal = 0
    for (i = 1; i <= n; i++) { ideal += deadline[i] - called[i]; over[i] = ended[i] - deadline[i] }
    printf "waits: %d (calibration %.1f ms, %d pass%s); ideal sum %.1f ms, nominal %.1f ms\n", n,
           (deadline[1] - called[1]) / 1000, passes, passes == 1 ? "" : "es", ideal / 1000,
           (deadline[1] - called[1]) / 1000 + 2 * 512 + 1196 + 1704 * passes
    printf "wall clock: %.1f ms, %+.2f%% of the ideal (target within 0.5%%)\n", wall / 1000, 100 * (wall - ideal) / ideal
    for (i = 1; i <= n; i++) late += over[i]
    for (i = 1; i <= w; i++) { rendering += wwrite[i] - wstart[i]; writing += wend[i] - wwrite[i] }
    printf "  of which: waits late %.1f ms in all; rendering %.1f ms; writing %.1f ms in %d writes\n",
           late / 1000, rendering / 1000, writing / 1000, w
    printf "wait overshoot: median %d us, p99 %d us, max %d us (target median under 50 us, p99 under 500 us)\n",
           percentile(over, n, 0.5), percentile(over, n, 0.99), percentile(over, n, 1.0)
    printf "CPU: %.1f ms (user %.1f, system %.1f), %.2f%% of wall clock (target under 2%%)\n", cpu / 1000, user / 1000,
           sys / 1000, 100 * cpu / wall
    total = 0; levels = 0; longest = 0
    for (i = 1; i <= w; i++) {
      name = wbefore[i] <= n ? phase[wbefore[i]] : "exit"
      if (!(name in bytes)) order[++phases] = name
      bytes[name] += wbytes[i]; writes[name]++
      total += wbytes[i]
      if (wkind[i] == "level") {
        levels++; d = wend[i] - wstart[i]; leveltime[levels] = d
        if (d > longest) longest = d
      }
    }
    for (i = 1; i <= phases; i++) printf "  %-9s %7d bytes in %4d writes\n", order[i], bytes[order[i]], writes[order[i]]
    printf "bytes written: %d (%.1f KB; target under 200 KB)\n", total, total / 1024
    printf "palette level writes: %d, median %d us, longest %d us (target under 1000 us)\n", levels,
           percentile(leveltime, levels, 0.5), longest
  }