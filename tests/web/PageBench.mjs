// The page's throughput on the benchmark's logger-shaped log: the log is
// written by ConversionBench, chosen in the page and converted a few times in
// headless Chromium; prints the run's own time in the worker and the time
// from Convert to the outcome, as MB/s of log.
//   ALTROVA_WEB_SITE=build-web/site ALTROVA_BENCH=build/bench/ConversionBench \
//     node tests/web/PageBench.mjs [MB] [REPEAT]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fillPage, launchBrowser, startServer, waitForOutcome } from './PageHarness.mjs';

const [megaBytes = '200', repeat = '3'] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'altrova-web-bench-'));
const log = path.join(work, 'bench-logger.csv');
const written = spawnSync(process.env.ALTROVA_BENCH, ['--write-logger-log', log, megaBytes], { stdio: 'inherit' });
if (written.status !== 0) {
  process.exit(1);
}
const size = fs.statSync(log).size;
fs.mkdirSync(path.join(work, 'downloads'));
const server = await startServer(process.env.ALTROVA_WEB_SITE);
const chromium = await launchBrowser(path.join(work, 'downloads'), server.port);
try {
  const page = await chromium.browser.newPage();
  // The worker's own measure of the run, from its last message.
  await page.evaluateOnNewDocument(() => {
    const NativeWorker = Worker;
    window.Worker = class extends NativeWorker {
      constructor(...args) {
        super(...args);
        this.addEventListener('message', ({ data }) => {
          if (data.type === 'done') {
            window.lastRunMs = data.elapsedMs;
          }
        });
      }
    };
  });
  for (let i = 0; i < Number(repeat); ++i) {
    await fillPage(page, server.origin, { files: [log] });
    const started = performance.now();
    await page.click('#convertBtn');
    const outcome = await waitForOutcome(page);
    const wall = performance.now() - started;
    const run = await page.evaluate(() => window.lastRunMs);
    const rate = (ms) => (size / 1e6 / (ms / 1000)).toFixed(1);
    console.log(`${outcome}: ${(size / 1e6).toFixed(0)} MB, conversion ${rate(run)} MB/s (${(run / 1000).toFixed(2)} s), ` +
                `Convert to outcome ${rate(wall)} MB/s (${(wall / 1000).toFixed(2)} s)`);
    for (const download of chromium.downloads.splice(0)) {
      await download.done;
      fs.rmSync(path.join(work, 'downloads', download.guid), { force: true });
    }
  }
} finally {
  await chromium.close();
  await server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
