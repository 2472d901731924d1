import { startServer, launchBrowser, fillPage, waitForOutcome } from './PageHarness.mjs';
import fs from 'node:fs';
const server = await startServer('/work/wt-web/build-web/site');
const { browser, downloads, close } = await launchBrowser('/tmp/webdl', server.port);
function renderers() { const out = []; for (const e of fs.readdirSync('/proc')) { if (!/^\d+$/.test(e)) continue; try { if (fs.readFileSync(`/proc/${e}/cmdline`, 'latin1').includes('--type=renderer')) out.push(e); } catch {} } return out; }
function mem(id) { const s = fs.readFileSync(`/proc/${id}/status`, 'latin1'); const k = (n) => Number(new RegExp(`${n}:\\s+(\\d+) kB`).exec(s)[1]) / 1024; return [k('VmRSS'), k('VmHWM')]; }
for (const file of process.argv.slice(2)) {
  const page = await browser.newPage();
  await fillPage(page, server.origin, { files: [file] });
  const before = new Map(); for (const id of renderers()) { try { fs.writeFileSync(`/proc/${id}/clear_refs`, '5'); before.set(id, mem(id)[0]); } catch {} }
  await page.click('#convertBtn');
  console.log(file, await waitForOutcome(page));
  for (const [id, rss] of before) { try { console.log(id, 'before', rss.toFixed(0), 'now/peak', mem(id).map(x => x.toFixed(0)).join('/')); } catch {} }
  await page.close();
}
await close(); await server.close();
