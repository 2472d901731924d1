// The page's throughput on the benchmark's logger-shaped log: the log is
// written by ConversionBench, chosen in the page and converted a few times in
// headless Chromium; prints the run's own time in the worker and the time
// from Convert to the outcome, as MB/s of log, and the memory the tab took:
// the peak growth of the browser's process and of its renderers during the
// run, and what they hold after a forced collection once it has ended.
// MODE "download" (the default) offers the document as a download, as in a
// browser without a save picker; "picked" has the page save into a picked
// file (a file of the origin's private file system: pickIntoPrivateFiles).
//   ALTROVA_WEB_SITE=build-web/site ALTROVA_BENCH=build/bench/ConversionBench \
//     node tests/web/PageBench.mjs [MB] [REPEAT] [MODE]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { clearPrivateFiles, fillPage, launchBrowser, memoryOf, offerDownloadOnly, pickIntoPrivateFiles, privateFileNames,
         rendererProcesses, startServer, waitForOutcome } from './PageHarness.mjs';

const [megaBytes = '200', repeat = '3', mode = 'download'] = process.argv.slice(2);
if (mode !== 'download' && mode !== 'picked') {
  console.error(`MODE is download or picked, not ${mode}`);
  process.exit(2);
}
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
const MiB = (bytes) => `${(bytes / 1048576).toFixed(0)} MiB`;
try {
  const page = await chromium.browser.newPage();
  await (mode === 'picked' ? pickIntoPrivateFiles(page) : offerDownloadOnly(page));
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
  const session = await page.createCDPSession();
  const processes = () => [chromium.browser.process().pid, ...rendererProcesses(chromium.browser)];
  const held = async () => {
    await session.send('HeapProfiler.collectGarbage');
    return processes().reduce((sum, id) => sum + memoryOf(id).resident, 0);
  };
  for (let i = 0; i < Number(repeat); ++i) {
    await fillPage(page, server.origin, { files: [log] });
    if (mode === 'picked') {
      await clearPrivateFiles(page);
    }
    const heldBefore = await held();
    const before = new Map(processes().map((id) => {
      fs.writeFileSync(`/proc/${id}/clear_refs`, '5');
      return [id, memoryOf(id).resident];
    }));
    const started = performance.now();
    await page.click('#convertBtn');
    const outcome = await waitForOutcome(page);
    let wall = performance.now() - started;
    if (mode === 'download') {
      // Until the browser has the download on disk.
      for (const download of chromium.downloads.splice(0)) {
        await download.done;
      }
      wall = performance.now() - started;
    }
    const growth = [...before].map(([id, resident]) => memoryOf(id).peak - resident);
    const heldAfter = await held();
    const run = await page.evaluate(() => window.lastRunMs);
    const rate = (ms) => (size / 1e6 / (ms / 1000)).toFixed(1);
    console.log(`${mode}: ${outcome.split(':')[0]}: ${(size / 1e6).toFixed(0)} MB, conversion ${rate(run)} MB/s ` +
                `(${(run / 1000).toFixed(2)} s), Convert to saved ${rate(wall)} MB/s (${(wall / 1000).toFixed(2)} s); ` +
                `peak growth: browser ${MiB(growth[0])}, renderers ${growth.slice(1).map(MiB).join(' + ')}; ` +
                `held after collection ${MiB(heldAfter)} (${heldAfter >= heldBefore ? '+' : '-'}${MiB(Math.abs(heldAfter - heldBefore))})`);
    if (mode === 'picked') {
      console.log(`  private files: ${(await privateFileNames(page)).join(', ')}`);
    }
    for (const name of fs.readdirSync(path.join(work, 'downloads'))) {
      fs.rmSync(path.join(work, 'downloads', name), { force: true });
    }
  }
} finally {
  await chromium.close();
  await server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
