// One conversion, in a worker of its own that the page ends afterwards (or
// on Cancel), so that every byte of the run goes with it. The inputs are the
// page's File objects, read in place through WORKERFS; the document comes
// back from the core as a list of blocks and goes to the page as a Blob.
//
// The 'done' message: { type, text, outputName, document, elapsedMs, made,
// track }. made is what the run made of each input it opened, in order:
// { inputs: [{ name, records, points }, ...], records, points } (records:
// the lines after each header; points: the track points written). track is
// a Float64Array of longitude, latitude and altitude for at most a few
// thousand points of the track as written, the first and last among them,
// empty when no point was written; its buffer is transferred.
'use strict';

importScripts('altrova-core.js');

// Progress messages at most this often.
const ProgressIntervalMs = 100;

// The paths the run sees for the inputs and the document.
const InputFolder = '/inputs';
const OutputPath = '/document.kml';

onmessage = async ({ data }) => {
  const { files, outputName, description, altitudeSource, forceFeet, zOffset } = data;
  const total = files.reduce((sum, file) => sum + file.size, 0);
  let done = 0;
  let lastPost = 0;
  const core = await AltrovaCore({
    onBytesRead(count) {
      done += count;
      const now = performance.now();
      if (now - lastPost >= ProgressIntervalMs) {
        lastPost = now;
        postMessage({ type: 'progress', done, total });
      }
    },
  });
  const { FS } = core;
  FS.mkdir(InputFolder);
  FS.mount(FS.filesystems.WORKERFS, { blobs: files.map((file, index) => ({ name: String(index), data: file })) },
           InputFolder);

  const completedName = outputName === '' ? '' : core.ccall('CompleteOutputName', 'string', ['string'], [outputName]);
  const outputPath = completedName === '' ? '' : OutputPath;
  const inputPaths = files.map((file, index) => `${InputFolder}/${index}\n`).join('');
  const started = performance.now();
  let text = core.ccall('ConvertLogs', 'string',
                        ['string', 'string', 'string', 'number', 'number', 'string'],
                        [inputPaths, outputPath, description, altitudeSource, forceFeet ? 1 : 0, zOffset]);

  let documentBlob = null;
  if (text === 'Conversion Complete') {
    documentBlob = new Blob(core.documentBlocks, { type: 'application/xml' });
    core.documentBlocks = null;
  } else {
    // A message names the path the run saw: name the user's file instead.
    const names = files.map((file, index) => [`${InputFolder}/${index}`, file.name]);
    names.push([OutputPath, completedName]);
    for (const [path, name] of names) {
      if (text.endsWith(` ${path}`)) {
        text = text.slice(0, text.length - path.length) + name;
        break;
      }
    }
  }
  const made = {
    inputs: core.made.inputs.map(({ records, points }, index) => ({ name: files[index].name, records, points })),
    records: core.made.records,
    points: core.made.points,
  };
  const { track } = core;
  core.made = core.track = null;
  postMessage({ type: 'progress', done, total });
  const elapsedMs = performance.now() - started;
  postMessage({ type: 'done', text, outputName: completedName, document: documentBlob, elapsedMs, made, track },
              [track.buffer]);
};
