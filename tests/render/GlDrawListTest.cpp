/*
 * These tests record drawing calls, turn them into vertices and batches, and compare what a small
 * GPU model in doubles paints with what the software renderer paints from the same calls. Others
 * check how calls are grouped into batches, how a cross-fade layer is laid out, and when two lists
 * of calls count as the same frame. The texture book tests pass their own clock values in seconds
 * to need and release, so uploads and evictions depend on the order and times of those calls. An
 * image's stamp ties the parts together: it keys the model's textures and tells whether a picture
 * has changed.
 */
#include "engine/render/GlDrawList.h"
#include "engine/render/GlTextureBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace vt {
namespace {

// What a GPU makes of a draw list (pixel centres inside a triangle, the texture sampled clamped to
// the window with the batch's filter, the colour multiplied in and blended by the batch's factors),
// worked out here in doubles, so that the draw list can be checked against the software renderer.
class GpuModel {
  public:
    // The frame carries over from one triangle to the next, and blending reads it back, so batches
    // must be drawn in list order.
    GpuModel(int width, int height) : frame_(width, height) {}
    // Keyed by the batch's texture value, which is a picture's stamp id as a double. The pictures
    // are borrowed and must outlive the draw; an id not entered here makes at() throw.
    std::map<double, const Image*> textures;

    void draw(const GlDrawList& list) {
        const auto& v = list.vertices();
        for (const GlBatch& batch : list.batches())
            for (int t = 0; t < static_cast<int>(batch.vertexCount) / 3; ++t)
                triangle(batch,
                         &v[(static_cast<size_t>(batch.firstVertex) + 3 * t) * GlDrawList::kFloatsPerVertex]);
    }
    const Image& frame() const { return frame_; }

  private:
    using Texel = std::array<double, 4>;

    // Coordinates outside the picture take the nearest edge texel, so the bilinear path may ask
    // for column -1 or one past the last.
    Texel texel(const Image& image, int x, int y) const {
        x = std::clamp(x, 0, image.width() - 1);
        y = std::clamp(y, 0, image.height() - 1);
        const Color4B c = image.pixel(x, y);
        return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
    }

    Texel sample(const GlBatch& batch, double u, double v) const {
        // A batch without a picture samples as opaque white, so the vertex colour alone decides
        // the result.
        if (batch.texture == GlTexture::kWhite) return {1, 1, 1, 1};
        const Image& image = *textures.at(batch.texture);
        const double x = u * image.width(), y = v * image.height();
        if (batch.filter == 0x2600)
            return texel(image, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
        // Texel centres lie at half positions, hence the shift by 0.5. At x = 3.0 the shifted
        // value is 2.5, so texels 2 and 3 are mixed half and half; at x = 0.2 it is -0.3, and
        // texel -1 clamps to 0.
        const double fx = x - 0.5 - std::floor(x - 0.5), fy = y - 0.5 - std::floor(y - 0.5);
        const int x0 = static_cast<int>(std::floor(x - 0.5)), y0 = static_cast<int>(std::floor(y - 0.5));
        Texel out{};
        const Texel a = texel(image, x0, y0), b = texel(image, x0 + 1, y0), c = texel(image, x0, y0 + 1),
                    d = texel(image, x0 + 1, y0 + 1);
        for (int i = 0; i < 4; ++i)
            out[i] = (a[i] * (1 - fx) + b[i] * fx) * (1 - fy) + (c[i] * (1 - fx) + d[i] * fx) * fy;
        return out;
    }

    // Turns a batch's blend value into a multiplier for one pixel, using the source alpha after
    // tinting or the alpha already in the frame. A value not listed here fails the test and counts
    // as 0.
    static double factor(double gl, const Texel& src, const Texel& dst) {
        switch (static_cast<int>(gl)) {
        case 0:
            return 0;
        case 1:
            return 1;
        case 0x0302:
            return src[3];
        case 0x0303:
            return 1 - src[3];
        case 0x0304:
            return dst[3];
        case 0x0305:
            return 1 - dst[3];
        }
        ADD_FAILURE() << "unknown blend factor " << gl;
        return 0;
    }

    void triangle(const GlBatch& batch, const float* v) {
        const int stride = GlDrawList::kFloatsPerVertex;
        const double w = frame_.width(), h = frame_.height();
        double px[3], py[3];
        for (int i = 0; i < 3; ++i) {
            // Positions run from -1 to 1, with y pointing up, while image rows run down. On a 48
            // by 32 frame, (-1, 1) becomes pixel corner (0, 0) and (0, 0) becomes (24, 16).
            px[i] = (v[i * stride] + 1) / 2 * w;
            py[i] = (1 - v[i * stride + 1]) / 2 * h;
        }
        // Twice the signed area. Dividing the weights by it cancels the sign, so mirrored quads
        // with the opposite winding are filled too. A flat triangle has to leave here, before the
        // division.
        const double area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        if (area == 0) return;
        for (int y = 0; y < frame_.height(); ++y)
            for (int x = 0; x < frame_.width(); ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                double weight[3];
                for (int i = 0; i < 3; ++i) {
                    const int j = (i + 1) % 3, k = (i + 2) % 3;
                    // The weight of corner i comes from the edge between the other two corners: 1
                    // at the corner itself, 0 on that edge. The three add up to 1, and a negative
                    // one puts the pixel centre outside.
                    weight[i] = ((px[k] - px[j]) * (cy - py[j]) - (py[k] - py[j]) * (cx - px[j])) / area;
                }
                if (weight[0] < 0 || weight[1] < 0 || weight[2] < 0) continue;
                // The ten floats after the position: 0 and 1 are the texture coordinates, 2 and 3
                // the window's lower bounds, 4 and 5 its upper bounds, 6 to 9 the colour. A change
                // of vertex layout must be followed here.
                double attr[10] = {};
                for (int a = 0; a < 10; ++a)
                    for (int i = 0; i < 3; ++i)
                        attr[a] += weight[i] * v[i * stride + 2 + a];
                const double u = std::clamp(attr[0], attr[2], attr[4]),
                             vv = std::clamp(attr[1], attr[3], attr[5]);
                Texel src = sample(batch, u, vv);
                for (int i = 0; i < 4; ++i)
                    src[i] *= attr[6 + i];
                // Read back at 8 bits, so rounding builds up from layer to layer as it does in an
                // 8-bit frame.
                const Texel dst = texel(frame_, x, y);
                const double fs = factor(batch.blendSource, src, dst),
                             fd = factor(batch.blendDestination, src, dst);
                uint8_t out[4];
                for (int i = 0; i < 4; ++i)
                    out[i] = static_cast<uint8_t>(
                        std::lround(std::clamp(src[i] * fs + dst[i] * fd, 0.0, 1.0) * 255));
                frame_.setPixel(x, y, {out[0], out[1], out[2], out[3]});
            }
    }

    Image frame_;
};

// Peak signal-to-noise ratio in decibels over all four channels; higher is closer. Equal images
// would divide by zero, so they return 1000, which passes any threshold used here. Both images
// must have the same size, since only a's is looked at.
double psnr(const Image& a, const Image& b) {
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Color4B p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a})
                squares += d * d;
        }
    const double mse = squares / (a.width() * a.height() * 4.0);
    return mse == 0 ? 1000 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A picture with a clear edge and soft colours inside, as most art is.
Image sprite(int w, int h) {
    // The outermost ring of pixels is left as the constructor made it, which gives the edge.
    // Colours are premultiplied: at (1, 1) alpha is 128 and red is 33 * 128 / 255 = 16. Red passes
    // 255 beyond x = 18 and would wrap in the cast, so keep the width at 20 or less.
    Image image(w, h);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const auto a = static_cast<uint8_t>(x + y < 6 ? 128 : 255);
            image.setPixel(x, y,
                           {static_cast<uint8_t>((20 + 13 * x) * a / 255),
                            static_cast<uint8_t>((40 + 9 * y) * a / 255), static_cast<uint8_t>(150 * a / 255),
                            a});
        }
    return image;
}

// One way of placing and blending the picture. Fields given as {} in the table take their type's
// own default.
struct Case {
    std::string name;
    Affine placing;
    Rect sourceRect;
    Color4F modulate;
    BlendFunc blend;
    Filter filter;
};

TEST(GlDrawList, DrawsWhatTheSoftwareRendererDraws) {
    const Image picture = sprite(16, 12);
    const Affine turned =
        Affine::translation(30, 20) * Affine{0.866f, 0.5f, -0.5f, 0.866f, 0, 0} * Affine::translation(-8, -6);
    const Case cases[] = {
        {"moved by whole pixels", Affine::translation(5, 7), {}, {}, BlendFunc::normal(), Filter::Bilinear},
        {"scaled up",
         Affine::translation(3.3f, 2.6f) * Affine::scaling(2.5f, 2.2f),
         {},
         {},
         BlendFunc::normal(),
         Filter::Bilinear},
        {"scaled down",
         Affine::translation(10, 9) * Affine::scaling(0.6f, 0.7f),
         {},
         {},
         BlendFunc::normal(),
         Filter::Bilinear},
        {"mirrored",
         Affine::translation(40, 4) * Affine::scaling(-1.5f, 1.5f),
         {},
         {},
         BlendFunc::normal(),
         Filter::Bilinear},
        {"turned", turned, {}, {}, BlendFunc::normal(), Filter::Bilinear},
        {"turned, nearest", turned, {}, {}, BlendFunc::normal(), Filter::Nearest},
        {"scaled, nearest",
         Affine::translation(2, 2) * Affine::scaling(3, 2),
         {},
         {},
         BlendFunc::normal(),
         Filter::Nearest},
        {"a window of it, scaled",
         Affine::translation(4, 3) * Affine::scaling(3, 3),
         {4, 3, 7, 6},
         {},
         BlendFunc::normal(),
         Filter::Bilinear},
        {"tinted and faded",
         Affine::translation(6, 5) * Affine::scaling(2, 2),
         {},
         {1, 0.5f, 0.25f, 0.6f},
         BlendFunc::normal(),
         Filter::Bilinear},
        {"added",
         Affine::translation(6, 5) * Affine::scaling(2, 2),
         {},
         {},
         BlendFunc::additive(),
         Filter::Bilinear},
        {"copied",
         Affine::translation(6, 5) * Affine::scaling(2, 2),
         {},
         {},
         BlendFunc::copy(),
         Filter::Bilinear},
        {"masked by the frame",
         Affine::translation(6, 5) * Affine::scaling(2, 2),
         {},
         {},
         BlendFunc::maskByDestination(),
         Filter::Bilinear},
    };
    for (const Case& c : cases) {
        Image software(48, 32);
        std::vector<DrawCall> calls;
        {
            DrawRecorder recorder(software);
            // An opaque ground covering the whole frame, then a half-transparent box, so that the
            // blend modes under test meet more than one colour beneath the picture.
            fillRect(software, {0, 0, 48, 32}, {30, 60, 20, 255}, BlendFunc::copy());
            fillRect(software, {8, 4, 20, 10}, {100, 0, 50, 128}, BlendFunc::normal());
            BlitParams params;
            params.sourceToTarget = c.placing;
            params.sourceRect = c.sourceRect;
            params.modulate = c.modulate;
            params.blend = c.blend;
            params.filter = c.filter;
            blit(software, picture, params);
            // The calls are moved out while the recorder still lives, and its scope ends before
            // drawCalls paints into the same image.
            calls = std::move(recorder.calls);
        }
        // Two fills and one blit.
        ASSERT_EQ(calls.size(), 3u) << c.name;
        drawCalls(software, calls);
        GlDrawList list;
        list.add(calls, 48, 32, GlTarget::Frame);
        GpuModel gpu(48, 32);
        gpu.textures[static_cast<double>(picture.stamp().id)] = &picture;
        gpu.draw(list);
        // 40 dB allows a mean square error of 255 * 255 / 10000, about 6.5, or roughly 2.5 levels
        // per channel. This leaves room for rounding and filtering differences but not for a
        // misplaced picture.
        EXPECT_GE(psnr(gpu.frame(), software), 40.0) << c.name;
    }
}

// Four calls give three batches. The first two share picture and blend and merge into 2 * 6 = 12
// vertices; the third has equal pixels but is another image; the fourth changes just the blend.
// Vertices are not shared between calls, so the total is 4 * 6.
TEST(GlDrawList, BatchesCallsThatShareTheirState) {
    const Image picture = sprite(8, 8), other = sprite(8, 8);
    Image target(32, 32);
    std::vector<DrawCall> calls;
    {
        DrawRecorder recorder(target);
        for (const Image* image : {&picture, &picture, &other})
            blit(target, *image, {Affine::translation(4, 4), {}, {}, BlendFunc::normal(), Filter::Bilinear});
        blit(target, other, {Affine::translation(4, 4), {}, {}, BlendFunc::additive(), Filter::Bilinear});
        calls = std::move(recorder.calls);
    }
    GlDrawList list;
    list.add(calls, 32, 32, GlTarget::Frame);
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[0].vertexCount, 12);
    EXPECT_EQ(list.batches()[1].firstVertex, 12);
    EXPECT_EQ(list.vertices().size(), 4u * 6 * GlDrawList::kFloatsPerVertex);
}

TEST(GlDrawList, ACrossFadeShowsTheLayerOverTheFrame) {
    GlDrawList list;
    list.addLayer(32, 16, 0.25f);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_TRUE(list.usesLayer());
    EXPECT_EQ(list.batches()[0].texture, GlTexture::kLayer);
    // The colour is the fade's opacity as the software fade rounds it, premultiplied.
    EXPECT_FLOAT_EQ(list.vertices()[11], 64.0f / 255.0f);
}

TEST(GlDrawList, AFrameIsTheSameWhenNoPixelOfItsPicturesChanged) {
    Image picture(8, 8);
    DrawCall call;
    call.source = picture.stamp();
    call.image = &picture;
    call.box = {0, 0, 8, 8};
    // A copy that keeps the stamp from before any write; both steps below compare against it.
    const std::vector<DrawCall> before{call};
    struct Step {
        const char* what;
        PixelRect written;
        bool same;
    };
    for (const Step& step :
         {Step{"written into nowhere", {}, true}, Step{"written into", {2, 2, 4, 4}, false}}) {
        picture.beginWrite(step.written);
        // The stamp is taken again after the write, since the call holds a copy of it. An empty
        // box must leave it equal, a box with pixels must not.
        call.source = picture.stamp();
        EXPECT_EQ(drawsTheSame(before, {call}), step.same) << step.what;
    }
    DrawCall moved = before[0];
    // Same picture and stamp, other placing: parameters count as well as pixels, and so does the
    // number of calls.
    moved.params.sourceToTarget = Affine::translation(1, 0);
    EXPECT_FALSE(drawsTheSame(before, {moved}));
    EXPECT_FALSE(drawsTheSame(before, {}));
}

// A frame that draws one picture. The stamp is read now, so this has to be called after a write
// for the write to be noticed, and the image must outlive the list.
std::vector<DrawCall> drawing(const Image& image) {
    DrawCall call;
    call.source = image.stamp();
    call.image = &image;
    call.box = {0, 0, 1, 1};
    return {call};
}

// Each uploads.clear() makes the next size check count that one call of need. Rows are half open:
// a written box from row 5 to 9 is uploaded as rowFrom 5, rowTo 9, into the existing texture
// rather than a fresh one.
TEST(GlTextureBook, UploadsAPictureOnceAndItsChangedRowsAgain) {
    GlTextureBook book;
    Image picture(8, 16);
    std::vector<GlTextureBook::Upload> uploads;
    book.need(drawing(picture), 0, uploads);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].fresh);
    EXPECT_EQ(uploads[0].rowTo, 16);
    uploads.clear();
    book.need(drawing(picture), 1, uploads);
    EXPECT_TRUE(uploads.empty()) << "an unchanged picture stays as it was uploaded";
    picture.beginWrite({2, 5, 4, 9});
    book.need(drawing(picture), 2, uploads);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_FALSE(uploads[0].fresh);
    EXPECT_EQ(uploads[0].rowFrom, 5);
    EXPECT_EQ(uploads[0].rowTo, 9);
    uploads.clear();
    picture.data(); // a write without a box: all of it again
    book.need(drawing(picture), 3, uploads);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].rowFrom, 0);
    EXPECT_EQ(uploads[0].rowTo, 16);
}

TEST(GlTextureBook, LetsGoOfPicturesUnseenForAWhileOrPastItsBudget) {
    // Five seconds unseen, and a budget of 768 bytes: exactly three 8 by 8 pictures at 4 bytes a
    // pixel. After three of them the book is full but not past its budget, so nothing goes.
    GlTextureBook book(5, 3 * 8 * 8 * 4);
    const Image a(8, 8), b(8, 8), c(8, 8), d(8, 8);
    std::vector<GlTextureBook::Upload> uploads;
    std::vector<uint64_t> gone;
    book.need(drawing(a), 0, uploads);
    book.need(drawing(b), 1, uploads);
    book.need(drawing(c), 2, uploads);
    book.release(2, gone);
    EXPECT_TRUE(gone.empty());
    book.need(drawing(d), 3, uploads);
    // The fourth picture brings the total to 1024 bytes. Picture a, last seen at 0, is just 3
    // seconds old, so it is the budget that removes it.
    book.release(3, gone);
    ASSERT_EQ(gone.size(), 1u) << "past the budget the longest unseen goes";
    EXPECT_EQ(gone[0], a.stamp().id);
    gone.clear();
    book.need(drawing(d), 7, uploads);
    // At 7, b was last seen 6 seconds ago and goes; c was seen exactly 5 seconds ago and stays, as
    // the limit has to be exceeded.
    book.release(7, gone);
    ASSERT_EQ(gone.size(), 1u) << "unseen for more than five seconds";
    EXPECT_EQ(gone[0], b.stamp().id);
    gone.clear();
    book.need(drawing(d), 100, uploads);
    // Now c is long out of date, while d was needed at this very time and is kept.
    book.release(100, gone);
    EXPECT_EQ(gone.size(), 1u);
    EXPECT_EQ(book.count(), 1u) << "what the frame drew stays";
}

} // namespace
} // namespace vt
